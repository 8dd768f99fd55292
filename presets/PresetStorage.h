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

/** The preset name of a file: its file name without the last extension. A leading dot
    belongs to the name, and dots in folder names are ignored. */
juce::String presetNameFromPath (const juce::String& fullPath);

/** True for a name that can only ever name a visible file directly in the presets folder:
    not empty, no blank at either end, no path separator or control character, and no
    leading "." or "~". Files in the folder with other names are not presets. */
bool isAllowedPresetName (const juce::String& name);

/** True when moving source to target would delete another file at target (moveFileTo
    replaces the target; names that differ only in letter case are two files here). */
bool wouldReplaceAnotherFile (const juce::File& source, const juce::File& target);
