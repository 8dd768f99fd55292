#pragma once

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>

#include <functional>

/** Tells when a plug-in's window shows what it holds now, from outside the plug-in.

    A picture taken once the screen stopped changing for a while can come too early: a busy
    machine lets the plug-in's thread sleep through that while. Instead we ask the window to
    be drawn again (an exposure, as when something that covered it goes: it changes nothing
    but pixels) and watch, through the DAMAGE extension, for the plug-in's drawing to cover
    the whole window at its present size. Two answers in turn: the plug-in handles what it
    was sent in order, so what it had queued before its first answer has been drawn by the
    second (such as the change a chosen menu item sends itself). */
class PaintWatch
{
public:
    explicit PaintWatch (Display* display);

    /** False when the X server has no DAMAGE extension. */
    bool available() const noexcept { return eventBase >= 0; }

    /** Waits, running serve() in between, until the window has drawn all of itself at size
        twice in answer to exposures. False (with the reason in why) when it has not within
        timeoutMs. */
    bool waitUntilDrawn (Window window, juce::Point<int> size, const std::function<void()>& serve,
                         int timeoutMs, juce::String& why);

private:
    /** One answer: the window has drawn all of itself at size after an exposure. */
    bool drawsOnce (Window window, unsigned long damage, juce::Point<int> size, const std::function<void()>& serve,
                    juce::uint32 end, juce::String& why);

    Display* display;
    int eventBase = -1;
};
