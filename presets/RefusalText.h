#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A preset name as every dialog text shows it: between double quotes. */
inline juce::String quotedPresetName (const juce::String& name) { return "\"" + name + "\""; }

/** How long a dialog shows why it refused something before its prompt comes back. */
constexpr int dialogRefusalMilliseconds = 1400;

/** The name between double quotes followed by the reason, for showing in label. Where that
    would not fit the label's text area in the label's own font, the name gives up characters
    from its middle (marked by an ellipsis), so the reason always reads whole. */
juce::String refusalText (juce::Label& label, const juce::String& name, const juce::String& reason);
