// Gives a newly shown top-level window keyboard focus once X reports it viewable, by polling every
// 15 ms from a self-owning FocusOnceShown object. focusOnceShown creates one only for a window
// that is visible. The object listens to that window and deletes itself after asking for focus,
// when the window hides or is deleted, when the window has no peer, or after ten seconds.
// isViewable asks the X server for the map state while holding the X lock.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/PopupFocus.h"

namespace
{
    bool isViewable (juce::ComponentPeer& peer)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
            return false;

        const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        XWindowAttributes attributes {};
        return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, handle, &attributes) != 0
               && attributes.map_state == IsViewable;
    }

    /** Watches one window until it is viewable, then focuses it; deletes itself when done, or
        when the window hides or goes. */
    class FocusOnceShown : private juce::Timer,
                           private juce::ComponentListener
    {
    public:
        explicit FocusOnceShown (juce::TopLevelWindow& windowToFocus)
            : window (windowToFocus)
        {
            window.addComponentListener (this);
            startTimer (intervalMilliseconds);
        }

        ~FocusOnceShown() override
        {
            window.removeComponentListener (this);
        }

    private:
        void timerCallback() override
        {
            auto* peer = window.getPeer();

            // The wait grows before the check: after 667 ticks of 15 ms, waited is 10005, over
            // 10000, and the watcher gives up.
            if (peer == nullptr || (waited += intervalMilliseconds) > giveUpMilliseconds)
            {
                // Deleting itself is the last step, so no member may be touched after it.
                delete this;
                return;
            }

            if (! isViewable (*peer))
                return;

            if (! peer->isFocused())
                window.toFront (true);   // now the X server and the manager can grant it

            // JUCE may still believe the window holds the focus from before it was hidden;
            // grabbing it here hands the focus on inside JUCE.
            if (peer->isFocused() && ! window.hasKeyboardFocus (true))
                window.grabKeyboardFocus();

            delete this;
        }

        void componentVisibilityChanged (juce::Component&) override
        {
            // Only hiding ends the watch; a change that leaves the window visible keeps it
            // running.
            if (! window.isVisible())
                delete this;
        }

        // The window reference would dangle otherwise, so the watcher is deleted along with the
        // window.
        void componentBeingDeleted (juce::Component&) override { delete this; }

        static constexpr int intervalMilliseconds = 15;
        static constexpr int giveUpMilliseconds = 10000;   // a manager that takes longer has ignored the window

        juce::TopLevelWindow& window;
        int waited = 0;

        JUCE_DECLARE_NON_COPYABLE (FocusOnceShown)
    };
}

void focusOnceShown (juce::TopLevelWindow& window)
{
    // Nothing is watched for a hidden window; the new object deletes itself, so no one holds it.
    if (window.isVisible())
        new FocusOnceShown (window);   // owns itself
}
