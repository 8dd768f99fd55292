#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/PopupShowing.h"

#include "platform/OwnerWindow.h"
#include "platform/XErrorFilter.h"

namespace
{
    /** Tells the X server and the window manager, again, where the window's content goes and at
        what size. JUCE does so only when its bounds change, and a window opened again at the
        place it had keeps whatever the manager did to it while it was hidden. */
    void settlePlace (juce::TopLevelWindow& window)
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return;

        const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
        const auto place = juce::Desktop::getInstance().getDisplays().logicalToPhysical (window.getBounds());
        juce::XWindowSystem::getInstance()->setBounds (handle, place, false);
    }
}

void showPopupWindow (juce::TopLevelWindow& window, juce::Rectangle<int> place, juce::Component* owner)
{
    XErrorFilter::renew();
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
