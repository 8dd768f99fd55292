#include "PaintWatch.h"

#include <X11/extensions/Xdamage.h>

PaintWatch::PaintWatch (Display* d)
    : display (d)
{
    int errorBase = 0;
    if (! XDamageQueryExtension (display, &eventBase, &errorBase))
        eventBase = -1;
}

bool PaintWatch::waitUntilDrawn (Window window, juce::Point<int> size, const std::function<void()>& serve,
                                 int timeoutMs, juce::String& why)
{
    if (! available())
    {
        why = "the X server has no DAMAGE extension";
        return false;
    }

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    const auto damage = XDamageCreate (display, window, XDamageReportRawRectangles);
    const bool drawn = drawsOnce (window, damage, size, serve, end, why) && drawsOnce (window, damage, size, serve, end, why);
    XDamageDestroy (display, damage);
    XSync (display, False);
    return drawn;
}

bool PaintWatch::drawsOnce (Window window, unsigned long damage, juce::Point<int> size,
                            const std::function<void()>& serve, juce::uint32 end, juce::String& why)
{
    XEvent event;
    const auto takeDamage = [&] (juce::RectangleList<int>* drawn)
    {
        XPending (display);
        while (XCheckTypedEvent (display, eventBase + XDamageNotify, &event))
        {
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&> (event);
            // Only drawing at the size asked counts: before a resize it shows an old layout.
            if (drawn != nullptr && notify.damage == damage
                && notify.geometry.width == size.x && notify.geometry.height == size.y)
                drawn->add ({ notify.area.x, notify.area.y, notify.area.width, notify.area.height });
        }
    };

    // What was drawn before the exposure answers nothing; the window's background is None,
    // so the exposure itself draws nothing.
    XSync (display, False);
    takeDamage (nullptr);
    XClearArea (display, window, 0, 0, 0, 0, True);
    XSync (display, False);

    // The server keeps no pixels off the screen: a pop-up hanging over its edge draws only
    // the part on it.
    int x = 0, y = 0;
    Window child = 0;
    const auto root = DefaultRootWindow (display);
    XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
    const auto whole = juce::Rectangle<int> (x, y, size.x, size.y)
                           .getIntersection ({ DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) })
                           .translated (-x, -y);
    juce::RectangleList<int> drawn;

    for (;;)
    {
        takeDamage (&drawn);
        if (drawn.containsRectangle (whole))
            return true;

        if (juce::Time::getMillisecondCounter() > end)
        {
            why = "the plug-in's window did not draw all of its " + juce::String (size.x) + "x" + juce::String (size.y)
                + " pixels in answer to an exposure (drawn: " + drawn.getBounds().toString() + ")";
            return false;
        }
        serve();
    }
}
