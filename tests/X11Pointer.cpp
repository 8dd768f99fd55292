#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "X11Pointer.h"

#include "MessagePump.h"
#include "X11Onlooker.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <X11/extensions/XTest.h>

namespace X11Pointer
{
    void clickAt (juce::Point<int> screenPoint)
    {
        // Through JUCE's own connection, so that the server has carried out every window
        // change JUCE asked for before the click arrives.
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        XTestFakeMotionEvent (display, -1, screenPoint.x, screenPoint.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        juce::X11Symbols::getInstance()->xFlush (display);
    }

    namespace
    {
        /** Sends window a message of a type JUCE ignores; its arrival makes JUCE read the connection. */
        void wake (juce::Component& window)
        {
            auto* peer = window.getPeer();
            if (peer == nullptr)
                return;

            auto* display = juce::XWindowSystem::getInstance()->getDisplay();
            auto* x11 = juce::X11Symbols::getInstance();
            juce::XWindowSystemUtilities::ScopedXLock lock;

            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
            event.xclient.message_type = XA_NOTICE;
            event.xclient.format = 32;
            x11->xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
            x11->xFlush (display);
        }
    }

    namespace
    {
        /** Has JUCE handle the events Xlib has already read from the server. done() may ask the
            X server things through JUCE's own connection, and each answer reads whatever events
            came before it into Xlib's queue, where JUCE, which waits for bytes on the
            connection, would leave them, the wakes' messages among them. */
        void handleQueuedEvents()
        {
            auto* display = juce::XWindowSystem::getInstance()->getDisplay();

            if (display == nullptr)
                return;

            int queued = 0;
            {
                juce::XWindowSystemUtilities::ScopedXLock lock;
                queued = XEventsQueued (display, QueuedAlready);
            }

            if (queued > 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
        }
    }

    void handleEventsSentSoFar()
    {
        askOnJucesConnection();   // the answer comes after every event sent before it
        handleQueuedEvents();
    }

    bool pumpEventsUntil (juce::Component& window, const std::function<bool()>& done, int timeoutMilliseconds)
    {
        auto lastWake = juce::Time::getMillisecondCounter();

        return pumpMessagesUntil ([&]
                                  {
                                      if (done())
                                          return true;

                                      handleQueuedEvents();

                                      // Now and then, never so often that the wakes keep JUCE's loop busy.
                                      const auto now = juce::Time::getMillisecondCounter();
                                      if (now - lastWake >= 10)
                                      {
                                          lastWake = now;
                                          wake (window);
                                      }

                                      return false;
                                  },
                                  timeoutMilliseconds);
    }
}
