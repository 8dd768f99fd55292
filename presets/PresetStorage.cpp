#include "presets/PresetStorage.h"

#include "platform/SpecialFolders.h"
#include "presets/PresetManager.h"

const juce::String presetFileExtension (".halcyra");
const juce::String initPresetName ("00-Init");
const juce::String disallowedPresetNameChars ("/\\:*?\"<>|.");
const juce::String presetLockGlyph (juce::CharPointer_UTF8 ("\xf0\x9f\x94\x92"));

juce::String presetNameFromPath (const juce::String& fullPath)
{
    const auto start = fullPath.lastIndexOfChar (juce::File::getSeparatorChar()) + 1;
    const auto dot = fullPath.lastIndexOfChar ('.');

    return start < dot ? fullPath.substring (start, dot) : fullPath.substring (start);
}

bool isPresetNameBlank (juce::juce_wchar c) noexcept
{
    // Spelled out rather than asked of String::trim, which asks iswspace: past ASCII its answer
    // follows the host's locale, and a name taken in one host would be refused in another.
    // The set is the one a UTF-8 host's iswspace knows, so no name listed there drops out of the
    // list; the no-break spaces (U+00A0, U+2007, U+202F) are letters of a name to it, and stay so.
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0x1680
        || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x205f || c == 0x3000;
}

juce::String trimPresetNameBlanks (const juce::String& text)
{
    auto start = text.getCharPointer();

    while (isPresetNameBlank (*start))
        ++start;

    auto end = start;

    for (auto p = start; ! p.isEmpty();)
        if (! isPresetNameBlank (p.getAndAdvance()))
            end = p;

    return juce::String (start, end);
}

bool isAllowedPresetName (const juce::String& name)
{
    // Blanks at the ends would make two names that look alike; the save dialog trims them.
    if (trimPresetNameBlanks (name) != name || name.isEmpty() || name.startsWithChar ('.') || name.startsWithChar ('~'))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return false;
    }

    return true;
}

bool wouldReplaceAnotherFile (const juce::File& source, const juce::File& target)
{
    return target.exists() && source.getFileIdentifier() != target.getFileIdentifier();
}

//==============================================================================
juce::File PresetManager::getPresetsFolder()
{
    // Without a home folder there is nowhere to keep presets: never fall back to the root.
    const auto appData = SpecialFolders::getApplicationDataFolder();

    if (appData == juce::File())
        return {};

    const auto folder = appData.getChildFile ("Drovik").getChildFile ("Halcyra").getChildFile ("Presets");

    if (! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File PresetManager::getPresetFile (const juce::String& name)
{
    const auto folder = getPresetsFolder();

    if (folder == juce::File() || ! isAllowedPresetName (name))
        return {};

    const auto file = folder.getChildFile (name + presetFileExtension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

juce::File PresetManager::getProtectedListFile()
{
    const auto folder = getPresetsFolder();

    if (folder == juce::File())
        return {};

    return folder.getParentDirectory().getChildFile ("ProtectedPresets.txt");
}

void PresetManager::loadProtectedList()
{
    protectedPresetNames.clear();

    const auto file = getProtectedListFile();

    if (! file.existsAsFile())
        return;

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    // Each line is a name as it stands. A line no preset can have as its name (blanks at its
    // ends, say) protects nothing, but stays: the list belongs to the user and is never pruned.
    for (const auto& line : lines)
        if (trimPresetNameBlanks (line).isNotEmpty())
            protectedPresetNames.addIfNotAlreadyThere (line);
}

bool PresetManager::saveProtectedList()
{
    juce::MemoryOutputStream text;
    text.writeText (protectedPresetNames.joinIntoString ("\n"), false, false, "\r\n");

    return replaceFileContent (getProtectedListFile(), text.getData(), text.getDataSize());
}

bool PresetManager::isProtected (const juce::String& name) const
{
    return protectedPresetNames.contains (name);
}

void PresetManager::protectPreset (const juce::String& name)
{
    // Re-read first so that names another instance protected meanwhile are kept.
    loadProtectedList();

    if (isAllowedPresetName (name))
        protectedPresetNames.addIfNotAlreadyThere (name);

    saveProtectedList();
}

void PresetManager::unprotectPreset (const juce::String& name)
{
    loadProtectedList();
    protectedPresetNames.removeString (name);
    saveProtectedList();
}
