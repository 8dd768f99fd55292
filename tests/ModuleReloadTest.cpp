// Once an editor has been open, the plug-in's library stays in the process for good (anyone
// may still hold its X error handler). A host that unloads the module and loads it again
// then gets the same library back, initialised before: it must serve as well the second time.
#include <gtest/gtest.h>

#include "PrivateDisplay.h"
#include "SharedRunLoopFrame.h"
#include "ShownEditor.h"
#include "Vst3Bundle.h"
#include "XTestPointer.h"

using namespace std::chrono_literals;

TEST (ModuleReload, AnUnloadedAndReloadedModuleStillPlaysAndShowsItsEditor)
{
    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;
    ASSERT_TRUE (XTestPointer::available());

    // The top of the vowel slider, in the editor's pixels: a click there picks the first vowel.
    const juce::Point<int> vowelSliderTop { 373, 53 };

    for (int load = 1; load <= 3; ++load)
    {
        SCOPED_TRACE ("load " + std::to_string (load));
        {
            Vst3Bundle bundle (HALCYRA_VST3_PATH);
            ASSERT_EQ (bundle.error(), "");
            Vst3Instance instance (bundle);
            ASSERT_TRUE (instance.valid());

            EXPECT_GT (instance.peakOfANote(), 0.01f) << "silent";

            const auto vowel = instance.parameterTitled (u"Vowel");
            ASSERT_NE (vowel, Steinberg::Vst::kNoParamId);
            auto& controller = instance.editController();
            ASSERT_EQ (controller.getParamNormalized (vowel), 0.5);

            SharedRunLoopFrame frame;
            ShownEditor editor (instance, frame, { 0, 0 });
            ASSERT_TRUE (editor.isAttached());
            EXPECT_TRUE (editor.serveUntil ([&] { return editor.isPainted(); })) << "the editor never painted";

            editor.click (vowelSliderTop);
            EXPECT_TRUE (editor.serveUntil ([&] { return controller.getParamNormalized (vowel) < 0.05; }))
                << "the editor did not take a click: the vowel is " << controller.getParamNormalized (vowel);

            EXPECT_GT (instance.peakOfANote(), 0.01f) << "silent with the editor open";
        }

        // Otherwise the next load would start afresh and show nothing.
        EXPECT_TRUE (Vst3Bundle::isLoaded (HALCYRA_VST3_PATH)) << "the library went with the module";
    }
}
