#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/HidingWindow.h"

#include <memory>

/** The place of a preset dialog: centred horizontally on the bar's top-level component, its
    centre at one third of that component's height, kept inside the user area of that
    component's display. */
juce::Rectangle<int> placePresetWindow (const juce::Component& window, juce::Component& bar);

/** Shows a preset dialog in its place, owned by the window of the bar's top-level component. */
void showPresetWindow (HidingWindow& window, juce::Component& bar);

/** Builds a preset dialog the way every pop-up of the plug-in is built: grey, a native
    title bar with only a close button, sized to its content, not resizable; its opener
    shows it (showPresetWindow). */
template <typename WindowType>
std::unique_ptr<WindowType> makePresetDialogWindow (const juce::String& title, std::unique_ptr<juce::Component> content)
{
    auto window = std::make_unique<WindowType> (title, juce::Colours::grey);
    window->installContent (content.release(), true);
    return window;
}
