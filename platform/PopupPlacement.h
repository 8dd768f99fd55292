#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where component is on the screen, from where the X server has its native window. JUCE's
    own answer is not to be trusted for a component in a window embedded in a host's, as an
    editor is: it keeps one parent position for all embedded windows, read only when one of them
    is configured, so it misses the host's window moving and mixes up several editors. */
juce::Rectangle<int> screenBoundsOf (juce::Component& component);

/** The screen bounds for a pop-up window that asks for wanted: wanted itself where, title bar
    and all, it lies inside the user area of the display that holds the editor; where it does
    not, moved just enough to lie inside it, so that every control of a pop-up can be reached.
    A window larger than that area keeps its left or top edge inside. The size never changes. */
juce::Rectangle<int> placePopupWindow (const juce::Component& window, juce::Rectangle<int> wanted, juce::Component& editor);
