/*
 * Drives the X server's pointer through XTest on a connection of its own, opened once on first
 * use, and reads back what the root window shows. Each move and each button change ends with
 * XSync, so the server has processed it before the call returns. grabScreen copies a screen area
 * of the root window, pixel by pixel, into an RGB juce::Image.
 */
#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace XTestPointer
{
    namespace
    {
        /** A connection of our own: the events must reach JUCE's as if from another client. */
        Display* display()
        {
            static Display* const connection = XOpenDisplay (nullptr);
            return connection;
        }
    }

    bool available()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return display() != nullptr && XTestQueryExtension (display(), &eventBase, &errorBase, &major, &minor);
    }

    void moveTo (juce::Point<int> screenPoint)
    {
        // A screen number of -1 moves the pointer on whatever screen it is on now.
        XTestFakeMotionEvent (display(), -1, screenPoint.x, screenPoint.y, CurrentTime);
        XSync (display(), False);
    }

    void press (int button)
    {
        XTestFakeButtonEvent (display(), (unsigned int) button, True, CurrentTime);
        XSync (display(), False);
    }

    void release (int button)
    {
        XTestFakeButtonEvent (display(), (unsigned int) button, False, CurrentTime);
        XSync (display(), False);
    }

    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* d = display();
        auto* ximage = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        // No image came back, so the caller gets an empty juce::Image.
        if (ximage == nullptr)
            return {};

        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Each pixel value is read as 0xRRGGBB: red from bits 16 to 23, green from 8 to
                // 15, blue from 0 to 7, so 0xf28c28 gives (0xf2, 0x8c, 0x28).
                const auto p = XGetPixel (ximage, x, y);
                picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                        (juce::uint8) (p & 0xff)));
            }

        XDestroyImage (ximage);
        return picture;
    }
}
