// The built bundle in a small VST3 host of our own that, as Ardour does, hands every editor it
// shows one and the same frame and run loop. Closing one instance's editor must leave the
// other editor served by that loop: taking clicks and following the host.
#include <gtest/gtest.h>

#include "PrivateDisplay.h"
#include "SharedRunLoopFrame.h"
#include "ShownEditor.h"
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
