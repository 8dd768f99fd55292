#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures of the user interface for a person to look at, each set written into a folder. */
namespace Gallery
{
    /** Every control on the editor's background, hovered looks and the right-click menus. */
    void writeControls (const juce::File& folder);

    /** The whole editor with both side panels open, once per modulation source. */
    void writeEditor (const juce::File& folder);

    /** The LFO settings and "Edit Formants" contents in their main states. */
    void writePopups (const juce::File& folder);

    /** The preset bar, its list and every preset dialog. */
    void writePresetBar (const juce::File& folder);

    /** Writes an image as a PNG file, replacing any file of that name. */
    bool save (const juce::Image& image, const juce::File& file);

    /** A component drawn at the given scale. */
    juce::Image snapshot (juce::Component& component, float scale = 1.0f, juce::Rectangle<int> area = {});
}
