// Finds where a component really sits on screen, then moves a wanted pop-up rectangle so it fits
// inside the user area of the editor's display. screenBoundsOf asks the X server for the native
// window's position on the root window. It falls back to getScreenBounds when there is no peer, no
// display, or the translation fails. placePopupWindow uses that position to pick the display,
// shrinks the display's area by the window's frame when the frame is known, and keeps the
// rectangle's size while moving only its position.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/PopupPlacement.h"

namespace
{
    int keptInside (int start, int length, int areaStart, int areaEnd)
    {
        // The start is clamped so the span ends by areaEnd, then so it starts no earlier than
        // areaStart; a span longer than the area starts at areaStart. For example, start 900,
        // length 200 in the area 0 to 1000 gives 800.
        return juce::jmax (areaStart, juce::jmin (start, areaEnd - length));
    }
}

juce::Rectangle<int> screenBoundsOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (peer == nullptr || display == nullptr)
        return component.getScreenBounds();

    const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    int x = 0, y = 0;
    ::Window child = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();
        const auto root = x11->xRootWindow (display, x11->xDefaultScreen (display));

        if (! x11->xTranslateCoordinates (display, handle, root, 0, 0, &x, &y, &child))
            return component.getScreenBounds();
    }

    auto& windowComponent = peer->getComponent();
    // X reports physical pixels; the conversion turns them into JUCE's scaled logical coordinates.
    const auto windowOnScreen = juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Point<int> (x, y));
    // The component's area in its window's coordinates, shifted by the window's origin on screen.
    return windowComponent.getLocalArea (&component, component.getLocalBounds()) + windowOnScreen;
}

juce::Rectangle<int> placePopupWindow (const juce::Component& window, juce::Rectangle<int> wanted, juce::Component& editor)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBoundsOf (editor));

    if (display == nullptr)
        return wanted;

    // A native title bar and border lie outside the window's bounds; they must fit too. Before
    // the window first shows, the frame is not known yet.
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;

    // With a known frame whose top is 30 and a userArea starting at y 0, the area starts at 30, so
    // the title bar stays on screen.
    const auto area = frame.subtractedFrom (display->userArea);
    return { keptInside (wanted.getX(), wanted.getWidth(), area.getX(), area.getRight()),
             keptInside (wanted.getY(), wanted.getHeight(), area.getY(), area.getBottom()),
             wanted.getWidth(), wanted.getHeight() };
}
