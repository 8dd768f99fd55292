#include "presets/PresetManager.h"

#include "editor/lookandfeel/EmbeddedResources.h"
#include "engine/PluginProcessor.h"
#include "platform/SpecialFolders.h"

#include <limits>

namespace
{
    bool readWholeFile (const juce::File& file, juce::MemoryBlock& data)
    {
        return file.existsAsFile() && file.loadFileAsData (data);
    }

    bool writeStateBlock (const juce::File& file, Torvin_HalcyraAudioProcessor& processor)
    {
        processor.snapMainSmoothers();

        juce::MemoryBlock block;
        processor.getStateInformation (block);

        return ! block.isEmpty() && replaceFileContent (file, block.getData(), block.getSize());
    }
}

bool PresetManager::applyStateBlock (const void* data, size_t size, const juce::String& name)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto restore = processor->restorePreset (data, (int) size, name);
    if (! restore.has_value())
        return false;

    // Our own restore, not a later one: a restore landing since is shown at the next tick.
    restoreShown = *restore;
    setCurrentPresetName (name);
    return true;
}

void PresetManager::takeName (const juce::String& name, std::uint32_t restore)
{
    setCurrentPresetName (name);

    // A restore landing since keeps its own name, and the next tick shows it.
    if (processor->storePresetName (name, restore))
        restoreShown = restore;
}

//==============================================================================
bool PresetManager::savePreset (const juce::String& name)
{
    const auto file = getPresetFile (name);
    // Taken before the state is read: the name goes with the sound written, not a later one.
    const auto restore = processor->statesRestored.load();

    if (file == juce::File() || ! writeStateBlock (file, *processor))
        return false;

    takeName (name, restore);

    if (onPresetChanged != nullptr)
        onPresetChanged();

    return true;
}

bool PresetManager::loadPreset (const juce::String& name)
{
    processor->releaseAllVoices();
    processor->clearNoteStack();

    juce::MemoryBlock data;

    if (! readWholeFile (getPresetFile (name), data) || ! applyStateBlock (data.getData(), data.getSize(), name))
        return false;

    if (onPresetChanged != nullptr)
        onPresetChanged();

    return true;
}

bool PresetManager::initPreset()
{
    const auto init = getEmbeddedResource ("_00Init_halcyra");

    if (init.data == nullptr || ! applyStateBlock (init.data, (size_t) init.size, {}))
        return false;

    if (onPresetChanged != nullptr)
        onPresetChanged();

    return true;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto source = getPresetFile (oldName);
    const auto target = getPresetFile (newName);

    if (source == juce::File() || target == juce::File() || ! source.existsAsFile())
        return false;

    if (wouldReplaceAnotherFile (source, target) || ! source.moveFileTo (target))
        return false;

    if (currentPresetName == oldName)
        takeName (newName, restoreShown);

    return true;
}

bool PresetManager::deletePreset (const juce::String& name)
{
    // Another instance may have protected it since this bar read the list.
    loadProtectedList();

    if (isProtected (name))
        return false;

    const auto file = getPresetFile (name);

    if (file == juce::File() || file.isDirectory() || ! file.deleteFile())
        return false;

    if (currentPresetName == name)
        takeName ({}, restoreShown);

    return true;
}

//==============================================================================
void PresetManager::importPreset()
{
    launchFileChooser (std::make_unique<OwnedFileChooser> ("Import Preset (" + presetFileExtension + " files)",
                                                          SpecialFolders::getDesktopFolder(), "*" + presetFileExtension),
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [this] (const OwnedFileChooser& chooser) { importChosenFile (chooser); });
}

void PresetManager::importChosenFile (const OwnedFileChooser& chooser)
{
    importFile (chooser.getResult());
}

bool PresetManager::importFile (const juce::File& file)
{
    if (file == juce::File())   // a cancelled chooser: no word
        return false;

    const auto name = presetNameFromPath (file.getFullPathName());
    juce::MemoryBlock data;

    // Every refusal says why. The file is judged before the held notes are let go, so a file
    // that is not taken leaves the sound, the name and the playing notes as they were.
    const auto refuse = [this, &name] (const char* reason)
    {
        showImportRefusal (name, reason);
        return false;
    };

    // A name that could not be saved back into the presets folder is refused up front.
    if (! isAllowedPresetName (name))
        return refuse (" is not allowed");

    if (! readWholeFile (file, data))
        return refuse (" could not be read");

    // The processor takes a host's block whatever its element is called; a preset must be ours.
    constexpr const char* notAPreset = " is not a preset";

    if (data.getSize() > (size_t) std::numeric_limits<int>::max()
        || ! Torvin_HalcyraAudioProcessor::isOwnStateBlock (data.getData(), (int) data.getSize()))
        return refuse (notAPreset);

    processor->releaseAllVoices();
    processor->clearNoteStack();

    if (! applyStateBlock (data.getData(), data.getSize(), name))
        return refuse (notAPreset);

    isUnsavedImport = true;

    if (onPresetChanged != nullptr)
        onPresetChanged();

    showSaveDialog();
    return true;
}

juce::File PresetManager::exportStartFile() const
{
    // A stored name no preset file could have (a path, say) is never proposed.
    const auto proposedName = isAllowedPresetName (currentPresetName) ? currentPresetName : juce::String ("Untitled");
    const auto desktop = SpecialFolders::getDesktopFolder();
    return desktop == juce::File() ? juce::File() : desktop.getChildFile (proposedName + presetFileExtension);
}

void PresetManager::exportPreset()
{
    launchFileChooser (std::make_unique<OwnedFileChooser> ("Export Preset", exportStartFile(), "*" + presetFileExtension),
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       [this] (const OwnedFileChooser& chooser) { exportToChosenFile (chooser); });
}

void PresetManager::exportToChosenFile (const OwnedFileChooser& chooser)
{
    exportToFile (chooser.getResult());
}

void PresetManager::launchFileChooser (std::unique_ptr<OwnedFileChooser> chooser, int chooserFlags,
                                       std::function<void (const OwnedFileChooser&)> done)
{
    fileChooser = std::move (chooser);
    // Without zenity or kdialog JUCE draws its own chooser, a window of ours; like every pop-up,
    // it stays above the window that shows the editor.
    fileChooser->launchAsync (chooserFlags, std::move (done), getTopLevelComponent());
}

bool PresetManager::exportToFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    return writeStateBlock (file.withFileExtension (presetFileExtension), *processor);
}

//==============================================================================
void PresetManager::setCurrentPresetName (const juce::String& name)
{
    currentPresetName = name;
    isUnsavedImport = false;
    updateNameLabel();
}

void PresetManager::updateNameLabel()
{
    auto text = currentPresetName.isEmpty() ? juce::String() : "\"" + currentPresetName + "\"";

    if (text.length() > 20)
        text = text.substring (0, 20) + "...";

    presetNameLabel.setText (text, juce::dontSendNotification);
}
