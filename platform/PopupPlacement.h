#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives a pop-up window the screen bounds it asks for where, title bar and all, they lie
    inside the user area of the display that holds the editor; where they do not, the window
    is moved just enough to lie inside it, so that every control of a pop-up can be reached.
    A window larger than that area keeps its left or top edge inside. The size never changes. */
void placePopupWindow (juce::DocumentWindow& window, juce::Rectangle<int> wanted, juce::Component& editor);
