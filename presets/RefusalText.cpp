/*
 * Builds a quoted preset name plus reason, shortening the name from its middle one character at a
 * time until it fits the label.
 */
#include "presets/RefusalText.h"

namespace
{
    /** The name with only its first and last characters, count in all, around an ellipsis. */
    juce::String shortened (const juce::String& name, int count)
    {
        // Odd counts favour the head: count 5 turns "Harmonica" into "Har…ca".
        const auto head = (count + 1) / 2, tail = count / 2;
        return name.substring (0, head) + juce::String::charToString ((juce::juce_wchar) 0x2026)
             + name.substring (name.length() - tail);
    }
}

juce::String refusalText (juce::Label& label, const juce::String& name, const juce::String& reason)
{
    auto& look = label.getLookAndFeel();
    const auto font = look.getLabelFont (label);
    const auto width = (float) look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getWidth();

    auto text = quotedPresetName (name) + reason;

    // Stops after count 0, an ellipsis alone, even if the text is still too wide.
    for (auto count = name.length() - 1; count >= 0 && font.getStringWidthFloat (text) > width; --count)
        text = quotedPresetName (shortened (name, count)) + reason;

    return text;
}
