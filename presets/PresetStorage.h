#pragma once

#include <juce_core/juce_core.h>

#include "platform/FileReplace.h"

/** ".halcyra": appended to a preset's name to make its file name. */
extern const juce::String presetFileExtension;
/** "00-Init": the name a fresh instance gives the embedded init state. */
extern const juce::String initPresetName;
/** The characters the save dialog strips from typed names. */
extern const juce::String disallowedPresetNameChars;
/** The padlock drawn on protected presets in the list. */
extern const juce::String presetLockGlyph;

/** True for the blanks a preset name may not begin or end with, the same in every locale:
    U+0009 to U+000D, U+0020, U+0085, U+1680, U+2000 to U+2006, U+2008 to U+200A, U+2028,
    U+2029, U+205F and U+3000. That is Unicode's White_Space but for the no-break spaces
    (U+00A0, U+2007, U+202F), which are letters of a name here, as they are to a UTF-8
    locale's iswspace. */
bool isPresetNameBlank (juce::juce_wchar c) noexcept;

/** The text without the blanks (isPresetNameBlank) at its ends: the save dialog's trim. */
juce::String trimPresetNameBlanks (const juce::String& text);

/** The preset name of a file: its file name without the last extension. A leading dot
    belongs to the name, and dots in folder names are ignored. */
juce::String presetNameFromPath (const juce::String& fullPath);

/** True for a name that can only ever name a visible file directly in the presets folder:
    not empty, no blank (isPresetNameBlank) at either end, no path separator or control character, and no
    leading "." or "~". Files in the folder with other names are not presets. */
bool isAllowedPresetName (const juce::String& name);

/** True when moving source to target would delete another file at target (moveFileTo
    replaces the target; names that differ only in letter case are two files here). */
bool wouldReplaceAnotherFile (const juce::File& source, const juce::File& target);
