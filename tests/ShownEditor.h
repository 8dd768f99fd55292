#pragma once

#include "SharedRunLoopFrame.h"
#include "Vst3Bundle.h"
#include "X11HostWindow.h"
#include "XTestPointer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

/** An instance's editor as a host shows it: the controller's view, given the shared
    frame, attached to a host window of its own. Closing it removes the view first. */
class ShownEditor
{
public:
    ShownEditor (Vst3Instance& instance, SharedRunLoopFrame& frameIn, juce::Point<int> topLeft)
        : frame (frameIn), view (instance.editController().createView (Steinberg::Vst::ViewType::kEditor))
    {
        Steinberg::ViewRect size;
        if (view == nullptr || view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultTrue
            || view->getSize (&size) != Steinberg::kResultOk)
            return;

        window = std::make_unique<X11HostWindow> (juce::Rectangle<int> (topLeft.x, topLeft.y, size.getWidth(), size.getHeight()));
        frame.setWindowResizer (view.get(), [this] (int width, int height) { window->setSize (width, height); });
        view->setFrame (&frame);
        attached = view->attached (reinterpret_cast<void*> (window->id()), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
    }

    ~ShownEditor()
    {
        if (attached)
            view->removed();
        if (view != nullptr)
        {
            view->setFrame (nullptr);
            frame.forgetView (view.get());
        }
    }

    /** Closes it the wrong way round, as a host whose window was destroyed under it does: the
        host's window goes first, and the view is removed only then. */
    void closeAfterTheHostWindowIsGone()
    {
        window.reset();
        if (std::exchange (attached, false))
            view->removed();
    }

    bool isAttached() const noexcept { return attached; }

    /** What the screen shows of an area of the editor. */
    juce::Image picture (juce::Rectangle<int> area) const
    {
        return XTestPointer::grabScreen (area + window->screenBounds().getPosition());
    }

    /** The editor has painted something: a window it has not painted is one colour. */
    bool isPainted() const
    {
        const auto image = picture (window->screenBounds().withZeroOrigin());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != image.getPixelAt (0, 0))
                    return true;
        return false;
    }

    /** Clicks the real pointer's left button at a point of the editor. */
    void click (juce::Point<int> point) const
    {
        XTestPointer::moveTo (point + window->screenBounds().getPosition());
        XTestPointer::press (1);
        XTestPointer::release (1);
    }

    /** Serves the loop, as the host's own does, until done() holds or the time is up. */
    bool serveUntil (const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds (30)) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        auto nextWake = std::chrono::steady_clock::now();

        while (! done())
        {
            const auto now = std::chrono::steady_clock::now();
            if (now > end)
                return false;

            if (now >= nextWake)
            {
                window->wakeEmbedded();
                nextWake = now + std::chrono::milliseconds (20);
            }
            frame.dispatch (std::chrono::milliseconds (10));
        }
        return true;
    }

private:
    SharedRunLoopFrame& frame;
    Vst3Ptr<Steinberg::IPlugView> view;
    std::unique_ptr<X11HostWindow> window;
    bool attached = false;
};
