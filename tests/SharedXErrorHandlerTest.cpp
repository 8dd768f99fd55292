// The built bundle as hosts load it, sharing the process's one X error handler with the host,
// with other libraries that wrap it, with the host's error traps, and with another copy of
// itself loaded from a second folder (the same plug-in found twice, or another product built
// on this code). Whatever they do, and in whatever order editors open and close, an error on
// the host's own connection reaches the host's handler exactly once, none of the plug-in's
// does, and the process neither hangs nor crashes. Each case runs in a process of its own.
#include <gtest/gtest.h>

#include "PrivateDisplay.h"
#include "SharedRunLoopFrame.h"
#include "ShownEditor.h"
#include "Vst3Bundle.h"
#include "Watchdog.h"
#include "XErrorRecorder.h"
#include "XTestPointer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
    enum class Act
    {
        open,                    // the host shows the instance's editor
        close,                   // and closes it: removes the view, then destroys its window
        closeWithAnErrorInItsSwap,   // closes it, and another thread of the host's makes an error
                                     // right after the plug-in's first swap of the handler in that
        closeAfterWindowGone,    // its window is destroyed first, then the view is removed
        unload,                  // deletes the copy's instances and unloads its module
        showPopup,               // the user opens "LFO Settings" in the editor
        wrap,                    // a library wraps the current handler, handing on what it does not handle
        trap,                    // the host saves the current handler and traps errors for a while
        trapInTheNextSwap,       // another thread of the host's does so right after the next swap of
                                 // the handler here, which is the plug-in's in the step after
        endTrap,                 // and puts back the handler it saved
        libraryWindow            // a library opens a window, installing its handler again, and
                                 // keeps the one it replaced unless that was its own
    };

    // Instances: two of the first copy of the library, one of the second.
    enum Instance { a = 0, a2 = 1, b = 2 };
    constexpr int copyOf (int instance) { return instance == b ? 1 : 0; }
    const char* const instanceNames[] = { "A", "A2", "B" };

    struct Step
    {
        Act act;
        int instance = a;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        // With one copy and nobody else's handler left: the host's is current again at the end.
        bool hostsHandlerCurrentAtTheEnd = false;
    };

    std::string describe (const Step& step)
    {
        static const char* const acts[] = { "open", "close", "close with an error on another thread right after the first swap:",
                                            "close after its window is gone", "unload",
                                            "show a pop-up in", "wrap the handler", "trap errors",
                                            "trap errors on another thread right after the next swap", "end the trap",
                                            "a library that installs its handler again opens a window" };
        const auto act = std::string (acts[(int) step.act]);
        const auto ofAnInstance = step.act == Act::open || step.act == Act::close || step.act == Act::closeWithAnErrorInItsSwap
                               || step.act == Act::closeAfterWindowGone
                               || step.act == Act::unload || step.act == Act::showPopup;
        return ofAnInstance ? act + " " + instanceNames[step.instance] : act;
    }

    /** Every order in which the editors of A and B can open and close, each once, one order
        after another: the chain the two filters leave behind meets every next order. */
    std::vector<Step> everyOrderOfTwoCopies()
    {
        std::vector<Step> steps;
        const int orders[][4] = { { 0, 1, 2, 3 }, { 0, 1, 3, 2 }, { 0, 2, 1, 3 }, { 1, 0, 2, 3 }, { 1, 0, 3, 2 }, { 1, 3, 0, 2 } };
        // 0 opens A, 1 opens B, 2 closes A, 3 closes B
        for (const auto& order : orders)
        {
            for (const auto event : order)
            {
                const auto instance = (event % 2 == 0) ? a : b;
                steps.push_back ({ event < 2 ? Act::open : Act::close, instance });
            }
        }
        return steps;
    }

    const Case cases[] = {
        { "OneCopyTwoEditors",
          { { Act::open, a }, { Act::open, a2 }, { Act::showPopup, a }, { Act::close, a }, { Act::close, a2 } },
          true },
        { "TwoCopiesTheFirstOpenedAgainOverTheSecond",
          { { Act::open, a }, { Act::open, b }, { Act::close, a }, { Act::open, a }, { Act::close, b }, { Act::close, a } } },
        { "TwoCopiesTheFirstUnloadedUnderTheSecond",
          { { Act::open, a }, { Act::open, b }, { Act::close, a }, { Act::unload, a }, { Act::showPopup, b }, { Act::close, b } } },
        { "OneCopyUnloadedWhileTheHostsTrapHoldsItsFilter",
          { { Act::open, a }, { Act::trap }, { Act::close, a }, { Act::unload, a }, { Act::endTrap } } },
        { "OneCopyUnderAWrappingLibraryThenAPopup",
          { { Act::open, a }, { Act::wrap }, { Act::showPopup, a }, { Act::open, a2 }, { Act::close, a }, { Act::close, a2 } } },
        { "OneCopyClosedUnderAWrappingLibrary",
          { { Act::open, a }, { Act::wrap }, { Act::close, a }, { Act::open, a }, { Act::close, a } } },
        { "OneCopyWhoseHostWindowGoesBeforeTheView",
          { { Act::open, a }, { Act::showPopup, a }, { Act::closeAfterWindowGone, a }, { Act::open, a }, { Act::close, a } },
          true },
        { "TwoCopiesInEveryOrderOfOpeningAndClosing", everyOrderOfTwoCopies() },
        // Each filter goes in front of the other in turn: the chain comes back into the newer one
        // past the oldest handler it knows, which still leads on to the host's.
        { "TwoCopiesEachShowingAPopupOverTheOther",
          { { Act::open, a }, { Act::open, b }, { Act::showPopup, a }, { Act::showPopup, b }, { Act::close, a }, { Act::close, b } } },
        // The host's other thread begins a trap in the moment the last editor's filter looks which
        // handler is current, and keeps what it finds there; when the trap ends, that is the
        // process's handler, and must do as the filter does; also with a library over it, and
        // with the editor open again by the time the trap ends. Once the editor has closed, the
        // host's handler is current again, as before.
        { "OneCopyClosedAsAHostsTrapBeginsAndKeepsWhatItFinds",
          { { Act::open, a }, { Act::trapInTheNextSwap }, { Act::close, a }, { Act::endTrap }, { Act::open, a }, { Act::close, a } },
          true },
        { "OneCopyClosedAsAHostsTrapBeginsAndKeepsWhatItFindsThenAWrappingLibrary",
          { { Act::open, a }, { Act::trapInTheNextSwap }, { Act::close, a }, { Act::endTrap }, { Act::wrap }, { Act::open, a },
            { Act::close, a } } },
        { "OneCopyOpenedAgainBeforeAHostsTrapThatBeganAsItClosedEnds",
          { { Act::open, a }, { Act::trapInTheNextSwap }, { Act::close, a }, { Act::open, a }, { Act::endTrap }, { Act::close, a } },
          true },
        // A library wrapped what the host's trap kept and put back; as the editor closes again,
        // an error on another thread meets the filter's look at the current handler and goes
        // on to that library, which hands it back to what it wrapped.
        { "OneCopyClosedWithAnErrorInItsSwapUnderALibraryThatWrappedWhatAHostsTrapKept",
          { { Act::open, a }, { Act::trapInTheNextSwap }, { Act::close, a }, { Act::endTrap }, { Act::wrap }, { Act::open, a },
            { Act::closeWithAnErrorInItsSwap, a } } },
        // What the host's trap kept and put back is what the library, current before any editor
        // opened, keeps as the handler before its own from its next window on: it hands every
        // error to what stands for the filter, which hands it back to the library. The host's
        // handler is out of that chain, and the chain must end.
        { "OneCopyUnderALibraryThatInstallsItsHandlerAgainOverWhatAHostsTrapKept",
          { { Act::libraryWindow }, { Act::open, a }, { Act::trapInTheNextSwap }, { Act::close, a }, { Act::endTrap },
            { Act::libraryWindow }, { Act::open, a }, { Act::showPopup, a }, { Act::close, a } } },
        // Its second window takes our filter as the handler before its own, and ours hands the
        // library's errors back to it: a chain without end, which ours must end.
        { "OneCopyBetweenWindowsOfALibraryThatInstallsItsHandlerAgain",
          { { Act::libraryWindow }, { Act::open, a }, { Act::libraryWindow }, { Act::showPopup, a }, { Act::close, a },
            { Act::libraryWindow }, { Act::open, a }, { Act::libraryWindow }, { Act::close, a } } },
    };

    /** A copy of the bundle in a folder of its own, made by the test program ctest started
        before the case's own process starts; that process finds it through the environment.
        The folder goes when the case's process has ended, however it ended. */
    class BundleCopy
    {
    public:
        BundleCopy()
        {
            if (const auto* given = std::getenv (variable))
            {
                path = given;
                return;
            }

            // mkdtemp makes the folder under a name nobody else has, in one step.
            auto name = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halcyra-copy-XXXXXX").getFullPathName().toStdString();

            if (::mkdtemp (name.data()) == nullptr)
                return;

            folder = juce::File (name);
            const juce::File built (HALCYRA_VST3_PATH);
            const auto copy = folder.getChildFile (built.getFileName());

            if (built.copyDirectoryTo (copy))
            {
                path = copy.getFullPathName().toStdString();
                ::setenv (variable, path.c_str(), 1);
            }
        }

        ~BundleCopy()
        {
            if (folder != juce::File())
            {
                ::unsetenv (variable);
                folder.deleteRecursively();
            }
        }

        /** Empty when there is none. */
        const std::string& bundlePath() const noexcept { return path; }

        BundleCopy (const BundleCopy&) = delete;
        BundleCopy& operator= (const BundleCopy&) = delete;

    private:
        static constexpr const char* variable = "HALCYRA_BUNDLE_COPY";
        juce::File folder;   // set where this process made it
        std::string path;
    };

    /** A host with the bundle at two paths, its own X error handler and connection, and one
        run loop for every editor, as Ardour has. */
    class Host
    {
    public:
        explicit Host (const std::string& copiedBundle)
            : paths { { juce::File (HALCYRA_VST3_PATH).getFullPathName().toStdString(), copiedBundle } }
        {
        }

        ~Host()
        {
            for (auto& e : editors)
                e.reset();
            for (auto& i : instances)
                i.reset();
            for (auto& m : modules)
                m.reset();
        }

        bool ready() const { return connection.isOpen(); }

        /** Does one step; empty if it went as a host expects, else what went wrong. */
        std::string perform (const Step& step)
        {
            const auto i = step.instance;

            switch (step.act)
            {
                case Act::open:
                {
                    if (auto problem = load (copyOf (i)); ! problem.empty())
                        return problem;
                    if (instances[(size_t) i] == nullptr)
                        instances[(size_t) i] = std::make_unique<Vst3Instance> (*modules[(size_t) copyOf (i)]);
                    if (! instances[(size_t) i]->valid())
                        return "no instance";
                    editors[(size_t) i] = std::make_unique<ShownEditor> (*instances[(size_t) i], frame, places[(size_t) i]);
                    if (! editors[(size_t) i]->isAttached())
                        return "the view was not attached";
                    if (! editors[(size_t) i]->serveUntil ([&] { return editors[(size_t) i]->isPainted(); }))
                        return "the editor never painted";
                    return {};
                }

                case Act::close:
                    editors[(size_t) i].reset();
                    serveFor (100ms);
                    return {};

                case Act::closeWithAnErrorInItsSwap:
                {
                    {
                        const XErrorRecorder::ErrorRightAfterASwap error;
                        perform ({ Act::close, i });
                        const auto giveUp = std::chrono::steady_clock::now() + 10s;
                        while (! error.happened() && std::chrono::steady_clock::now() < giveUp)
                            frame.dispatch (10ms);
                        if (! error.happened())
                            return "the error on the other thread never returned";
                    }
                    const auto errors = handler.errors();
                    handler.clear();
                    if (errors.size() != 1 || errors.front().display == nullptr || errors.front().onPluginConnection)
                        return "the host's error on its other thread reached its handler " + std::to_string (errors.size())
                               + " times:\n" + handler.describe (errors);
                    return {};
                }

                case Act::closeAfterWindowGone:
                    editors[(size_t) i]->closeAfterTheHostWindowIsGone();
                    editors[(size_t) i].reset();
                    serveFor (100ms);
                    return {};

                case Act::unload:
                {
                    const auto copy = copyOf (i);
                    for (int other = 0; other < (int) instances.size(); ++other)
                    {
                        if (copyOf (other) == copy)
                        {
                            editors[(size_t) other].reset();
                            instances[(size_t) other].reset();
                        }
                    }
                    modules[(size_t) copy].reset();
                    return {};
                }

                case Act::showPopup:
                {
                    auto& editor = *editors[(size_t) i];
                    const auto before = connection.windowsTitled ("LFO Settings");
                    editor.click (lfoSettingsButton);
                    if (! editor.serveUntil ([&] { return connection.windowsTitled ("LFO Settings") > before; }))
                        return "\"LFO Settings\" never showed";
                    return {};
                }

                case Act::wrap:
                    wrapper = std::make_unique<XErrorRecorder::WrappingHandler>();
                    return {};

                case Act::trap:
                    trap = std::make_unique<XErrorRecorder::ErrorTrap>();
                    return {};

                case Act::trapInTheNextSwap:
                    trap = std::make_unique<XErrorRecorder::ErrorTrap> (XErrorRecorder::ErrorTrap::Begin::onAnotherThreadRightAfterTheNextSwap);
                    return {};

                case Act::endTrap:
                    if (! trap->begun())
                        return "the trap never began";
                    trap->restore();
                    trap.reset();
                    return {};

                case Act::libraryWindow:
                    if (reinstaller == nullptr)
                        reinstaller = std::make_unique<XErrorRecorder::ReinstallingHandler>();
                    reinstaller->openWindow();
                    return {};
            }

            return "an unknown step";
        }

        /** Whether the host's own error went to its handler exactly once (to its trap instead,
            while it traps errors; at most once where a library's handler that hands errors to
            ours sits in front of the filter), and nothing else did since the last check;
            describes what was wrong. */
        std::string hostsErrorReachedItOnce()
        {
            const auto before = handler.errors();
            const auto seenByWrapper = wrapper != nullptr ? wrapper->seen() : 0;
            const auto trapping = trap != nullptr && trap->begun();
            const auto trapped = trapping ? trap->trapped() : 0;
            // The host's handler is then out of the filter's reach: it may end the chain there.
            const auto mayBeLost = reinstaller != nullptr && ! reinstaller->keepsTheFirstItReplaced();

            // Hung, the host would never come back from its request: report rather than wait.
            runWithWatchdog ([this] { connection.makeBadRequest(); }, 20s, "the host's request with an error");

            const auto after = handler.errors();
            handler.clear();
            std::string problems;

            // A trap begun in the moment of the plug-in's swap loses its handler to the plug-in's
            // next swap, which puts back the one it knew of, as it would to anyone's: the host's
            // handler then gets the error instead.
            const auto caught = trapping ? trap->trapped() - trapped : 0;
            const auto trapWentOver = trapping && trap->beganInASwap() && caught == 0;
            const auto expected = trapping && ! trapWentOver ? 0u : 1u;

            if (! before.empty())
                problems += "errors reached the host's handler that are not its own:\n" + handler.describe (before);

            if (after.size() != before.size() + expected && ! (mayBeLost && after.size() == before.size()))
                problems += "the host's own error reached its handler " + std::to_string (after.size() - before.size())
                            + " times\n";
            else if (expected == 1 && after.size() > before.size() && (after.back().display != connection.handle() || after.back().errorCode != 3 /* BadWindow */))
                problems += "what reached the host's handler is not its own error: " + handler.describe ({ after.back() });

            if (trapping && ! trapWentOver && caught != 1)
                problems += "the host's trap caught its error " + std::to_string (caught) + " times\n";

            if (wrapper != nullptr && ! trapping && wrapper->seen() != seenByWrapper + 1)
                problems += "the wrapping handler saw the error " + std::to_string (wrapper->seen() - seenByWrapper) + " times\n";

            return problems;
        }

        bool hostsHandlerIsCurrent() const { return handler.isCurrent(); }

    private:
        std::string load (int copy)
        {
            if (modules[(size_t) copy] == nullptr)
                modules[(size_t) copy] = std::make_unique<Vst3Bundle> (paths[(size_t) copy]);
            return modules[(size_t) copy]->error();
        }

        void serveFor (std::chrono::milliseconds time)
        {
            const auto end = std::chrono::steady_clock::now() + time;
            while (std::chrono::steady_clock::now() < end)
                frame.dispatch (10ms);
        }

        // The gear under "Vibrato", in the editor's pixels with the side panels closed.
        static constexpr juce::Point<int> lfoSettingsButton { 552, 234 };

        XErrorRecorder::HostHandler handler;   // the host's, in before any plug-in is loaded
        XErrorRecorder::HostConnection connection;
        std::unique_ptr<XErrorRecorder::WrappingHandler> wrapper;
        std::unique_ptr<XErrorRecorder::ErrorTrap> trap;
        std::unique_ptr<XErrorRecorder::ReinstallingHandler> reinstaller;

        std::array<std::string, 2> paths;
        std::array<std::unique_ptr<Vst3Bundle>, 2> modules;
        SharedRunLoopFrame frame;
        std::array<std::unique_ptr<Vst3Instance>, 3> instances;
        std::array<std::unique_ptr<ShownEditor>, 3> editors;
        const std::array<juce::Point<int>, 3> places { { { 0, 0 }, { 0, 500 }, { 820, 0 } } };
    };

    void PrintTo (const Case& c, std::ostream* out) { *out << c.name; }

    class SharedXErrorHandler : public ::testing::TestWithParam<Case>
    {
    };
}

TEST_P (SharedXErrorHandler, TheHostsErrorsReachItOnceAndNoneOfOurs)
{
    const BundleCopy copy;
    ASSERT_NE (copy.bundlePath(), "") << "no copy of the bundle";

    if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::none))
        return;
    ASSERT_TRUE (XTestPointer::available());

    const auto& c = GetParam();
    Host host (copy.bundlePath());
    ASSERT_TRUE (host.ready());

    // A step that never returns (two handlers calling each other) cannot be stopped: report it.
    StallWatchdog watchdog (60s, "a host's step");

    for (size_t index = 0; index < c.steps.size(); ++index)
    {
        const auto& step = c.steps[index];
        const auto name = "step " + std::to_string (index + 1) + ": " + describe (step);
        SCOPED_TRACE (name);
        std::fprintf (stderr, "%s\n", name.c_str());   // seen above a crash or a hang
        watchdog.beginStep ((long long) index);

        ASSERT_EQ (host.perform (step), "");
        EXPECT_EQ (host.hostsErrorReachedItOnce(), "");
    }

    if (c.hostsHandlerCurrentAtTheEnd)
    {
        EXPECT_TRUE (host.hostsHandlerIsCurrent()) << "every editor has closed, and the host's handler is not current";
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, SharedXErrorHandler, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.name); });
