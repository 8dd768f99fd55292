#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/PopupShowing.h"

#include "platform/OwnerWindow.h"

namespace
{
    /** Tells the X server and the window manager where the window's content goes and at what
        size. JUCE's own hints name the place but leave the gravity north-west, which has a
        manager put its frame's corner there, the content a title bar lower, as long as JUCE
        has not learnt the frame's size, which it can only once the window has mapped. */
    void settlePlace (juce::TopLevelWindow& window)
    {
        auto* peer = window.getPeer();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (peer == nullptr || display == nullptr)
            return;

        const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
        const auto place = juce::Desktop::getInstance().getDisplays().logicalToPhysical (window.getBounds());

        XSizeHints hints {};
        hints.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
        hints.x = place.getX();
        hints.y = place.getY();
        hints.width = place.getWidth();
        hints.height = place.getHeight();
        hints.min_width = hints.max_width = place.getWidth();
        hints.min_height = hints.max_height = place.getHeight();
        hints.win_gravity = StaticGravity;

        auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window);

        if (auto* limits = resizable != nullptr && resizable->isResizable() ? resizable->getConstrainer() : nullptr)
        {
            const auto scale = peer->getPlatformScaleFactor();
            hints.min_width = juce::jmax (1, juce::roundToInt (scale * limits->getMinimumWidth()));
            hints.min_height = juce::jmax (1, juce::roundToInt (scale * limits->getMinimumHeight()));
            hints.max_width = juce::jmax (hints.min_width, juce::roundToInt (scale * limits->getMaximumWidth()));
            hints.max_height = juce::jmax (hints.min_height, juce::roundToInt (scale * limits->getMaximumHeight()));
        }

        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xSetWMNormalHints (display, handle, &hints);
        // JUCE moved the window by the frame it knew of, if any; with static gravity the place is
        // the content's own.
        x11->xMoveResizeWindow (display, handle, place.getX(), place.getY(),
                                (unsigned int) place.getWidth(), (unsigned int) place.getHeight());
    }
}

void showPopupWindow (juce::TopLevelWindow& window, juce::Rectangle<int> place, juce::Component* owner)
{
    window.setBounds (place);

    if (! window.isOnDesktop())
        window.addToDesktop();

    setOwnerWindow (&window, owner);

    // At a window's first paint JUCE moves it once more, to wherever it last read the window to
    // be; once mapped, that may be a place the manager passed through while framing it.
    if (auto* peer = window.getPeer())
    {
        peer->repaint (window.getLocalBounds());   // the window's own repaint waits until it shows
        peer->performAnyPendingRepaintsNow();
    }

    settlePlace (window);
    window.setVisible (true);
    window.toFront (true);
}
