#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The mouse as a user moves it: pointer events made by the X server itself (XTest), so
    that they reach whatever window and component really lie under the pointer. */
namespace X11Pointer
{
    /** Moves the pointer to a point on the screen and clicks the left button there. Returns
        at once; the events arrive with the messages that follow. */
    void clickAt (juce::Point<int> screenPoint);

    /** Delivers messages until done() holds or the time is up, as pumpMessagesUntil does,
        making sure that X events are handled as they come. JUCE reads its X connection when
        bytes wait on it, but every request any code sends meanwhile (done() asking the X server
        about a window, say) can read them into Xlib's queue, where they sit until the server
        next sends something: on a real desktop that is soon, in a test maybe never. So events
        already queued are handed to JUCE here, and window (a window of this program) is sent an
        empty message now and then, whose arrival wakes JUCE to read the rest. */
    bool pumpEventsUntil (juce::Component& window, const std::function<bool()>& done, int timeoutMilliseconds);

    /** Has JUCE handle, now, every event the X server has sent this program so far. */
    void handleEventsSentSoFar();
}
