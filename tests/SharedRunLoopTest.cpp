// The built bundle in a small VST3 host of our own that, as Ardour does, hands every editor it
// shows one and the same frame and run loop. Closing one instance's editor must leave the
// other editor served by that loop: taking clicks and following the host.
#include <gtest/gtest.h>

#include "PrivateDisplay.h"
#include "SharedRunLoopFrame.h"
#include "Vst3Bundle.h"
#include "X11HostWindow.h"
#include "XTestPointer.h"

#include <chrono>
#include <functional>
#include <memory>

using namespace Steinberg;
using namespace std::chrono_literals;

namespace
{
    /** An instance's editor as a host shows it: the controller's view, given the shared
        frame, attached to a host window of its own. Closing it removes the view first. */
    class ShownEditor
    {
    public:
        ShownEditor (Vst3Instance& instance, SharedRunLoopFrame& frameIn, juce::Point<int> topLeft)
            : frame (frameIn), view (instance.editController().createView (Vst::ViewType::kEditor))
        {
            ViewRect size;
            if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue
                || view->getSize (&size) != kResultOk)
                return;

            window = std::make_unique<X11HostWindow> (juce::Rectangle<int> (topLeft.x, topLeft.y, size.getWidth(), size.getHeight()));
            frame.setWindowResizer (view.get(), [this] (int width, int height) { window->setSize (width, height); });
            view->setFrame (&frame);
            attached = view->attached (reinterpret_cast<void*> (window->id()), kPlatformTypeX11EmbedWindowID) == kResultOk;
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
        bool serveUntil (const std::function<bool()>& done, std::chrono::seconds limit = 30s) const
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
                    nextWake = now + 20ms;
                }
                frame.dispatch (10ms);
            }
            return true;
        }

    private:
        SharedRunLoopFrame& frame;
        Vst3Ptr<IPlugView> view;
        std::unique_ptr<X11HostWindow> window;
        bool attached = false;
    };

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // The vowel slider (editor pixels, side panels closed): its top end is the first vowel,
    // its bottom end, where the thumb sits only near the last vowel, is the last.
    const juce::Point<int> vowelSliderTop { 373, 53 };
    const juce::Rectangle<int> vowelSliderBottom { 356, 145, 34, 35 };
}

TEST (SharedRunLoop, ClosingOneOfTwoEditorsLeavesTheOtherServed)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;
    ASSERT_TRUE (XTestPointer::available());

    Vst3Bundle bundle (HALCYRA_VST3_PATH);
    ASSERT_EQ (bundle.error(), "");
    SharedRunLoopFrame frame;

    auto closing = std::make_unique<Vst3Instance> (bundle);
    Vst3Instance staying (bundle);
    ASSERT_TRUE (closing->valid() && staying.valid());
    const auto vowel = staying.parameterTitled (u"Vowel");
    ASSERT_NE (vowel, Vst::kNoParamId);
    auto& controller = staying.editController();
    ASSERT_EQ (controller.getParamNormalized (vowel), 0.5);

    auto closingEditor = std::make_unique<ShownEditor> (*closing, frame, juce::Point<int> (0, 0));
    ShownEditor stayingEditor (staying, frame, juce::Point<int> (0, 450));
    ASSERT_TRUE (closingEditor->isAttached() && stayingEditor.isAttached());
    ASSERT_TRUE (stayingEditor.serveUntil ([&] { return closingEditor->isPainted() && stayingEditor.isPainted(); }))
        << "the editors never painted";

    const auto served = frame.registeredDescriptors();
    ASSERT_FALSE (served.empty()) << "the plug-in registered nothing with the host's run loop";

    // The host deletes the first instance: its view goes, then the instance.
    closingEditor.reset();
    closing.reset();

    EXPECT_EQ (frame.registeredDescriptors(), served) << "the plug-in took its handlers off the loop the other editor needs";

    const auto emptyBottom = stayingEditor.picture (vowelSliderBottom);

    stayingEditor.click (vowelSliderTop);
    EXPECT_TRUE (stayingEditor.serveUntil ([&] { return controller.getParamNormalized (vowel) < 0.05; }))
        << "the click on the vowel slider was not taken: the vowel is " << controller.getParamNormalized (vowel);

    controller.setParamNormalized (vowel, 1.0);
    EXPECT_TRUE (stayingEditor.serveUntil ([&] { return ! samePixels (stayingEditor.picture (vowelSliderBottom), emptyBottom); }))
        << "the editor did not show the vowel the host set";
}
