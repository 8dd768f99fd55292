#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/HidingWindow.h"

#include <memory>

/** Centres window horizontally on the bar's top-level component, its centre at one third
    of that component's height, kept inside the user area of that component's display. */
void placePresetWindow (juce::DocumentWindow& window, juce::Component& bar);

/** Builds a preset dialog the way every pop-up of the plug-in is built: grey, a native
    title bar with only a close button, sized to its content, not resizable, placed over
    the bar's window and shown. */
template <typename WindowType>
std::unique_ptr<WindowType> makePresetDialogWindow (const juce::String& title, std::unique_ptr<juce::Component> content,
                                                    juce::Component& bar)
{
    auto window = std::make_unique<WindowType> (title, juce::Colours::grey);
    window->installContent (content.release(), true);
    placePresetWindow (*window, bar);
    window->setVisible (true);
    return window;
}
