// The filter in a chain of handlers that others change around it, in this process: a library
// that wraps the handler, a host's error trap, the host putting its own handler in again, and
// errors on other threads while the filter swaps handlers. An error reaches each handler still
// in the chain once, and none that is out of it. The moments in which the message thread swaps
// handlers are made wide with the swap hook, so that an error on another thread meets them.
#include "XErrorRecorder.h"

#include "platform/XErrorFilter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

namespace
{
    /** The host's handler, a window of ours (a bare component holding the filter's Use, as
        an editor does) and whatever else a case puts in. */
    struct Chain
    {
        explicit Chain (XErrorRecorder::HostHandler& h) : host (h) {}

        ~Chain()
        {
            closeWindow();
            trap.reset();
            wrapper.reset();
        }

        void openWindow()
        {
            window = std::make_unique<juce::Component>();
            use = std::make_unique<XErrorFilter::Use> (*window);
        }

        /** The hold goes with the component, as it goes with an editor's top-level window. */
        void closeWindow()
        {
            use.reset();
            window.reset();
        }

        void wrap (XErrorRecorder::WrappingHandler::FirstError first = XErrorRecorder::WrappingHandler::FirstError::handOn)
        {
            wrapper = std::make_unique<XErrorRecorder::WrappingHandler> (first);
        }

        /** The host makes a bad request on a connection of its own, on this thread. */
        void hostsError()
        {
            XErrorRecorder::HostConnection connection;
            connection.makeBadRequest();
        }

        XErrorRecorder::HostHandler& host;
        std::unique_ptr<juce::Component> window;
        std::unique_ptr<XErrorFilter::Use> use;
        std::unique_ptr<XErrorRecorder::WrappingHandler> wrapper;
        std::unique_ptr<XErrorRecorder::ErrorTrap> trap;
    };

    struct Case
    {
        const char* name;
        std::function<void (Chain&)> act;
        // How often an error reached each: the host's handler, the wrapping library's, the trap.
        size_t host;
        int wrapper, trap;
    };

    const Case cases[] = {
        // The host put its handler in again, over the wrapper; a pop-up showing puts the filter
        // in front of the host's handler again: the wrapper is out of the chain for good.
        { "AWrapperTheHostsHandlerWentOverIsOutOfTheChain",
          [] (Chain& c)
          {
              c.openWindow();
              c.wrap();
              XErrorFilter::renew();
              c.host.installAgain();
              XErrorFilter::renew();
              c.hostsError();
          },
          1, 0, 0 },

        // The last window went while a wrapper sat over the filter, which stays in the wrapper's
        // chain: JUCE's connection, no longer serving a window of ours, is the host's business.
        { "WithNoWindowLeftAnErrorOnThePluginsConnectionReachesTheHost",
          [] (Chain& c)
          {
              c.openWindow();
              c.wrap();
              c.closeWindow();
              XErrorRecorder::makeBadRequestOnPluginConnection();
          },
          1, 1, 0 },

        // A request of JUCE's made while the window existed, its error answered only later.
        { "AnErrorOfARequestSentBeforeTheLastWindowWentStaysOurs",
          [] (Chain& c)
          {
              c.openWindow();
              XErrorRecorder::queueBadRequestOnPluginConnection();
              c.closeWindow();
              XErrorRecorder::syncPluginConnection();
          },
          0, 0, 0 },

        // As the last window goes, the filter looks whether it is still the current handler: a
        // host's trap is, and an error on another thread in that moment is the trap's. Behind
        // the filter is Xlib's default in many hosts, which would end the process.
        { "AnErrorOnAnotherThreadAsTheLastWindowGoesUnderAHostsTrapReachesTheTrap",
          [] (Chain& c)
          {
              c.openWindow();
              c.trap = std::make_unique<XErrorRecorder::ErrorTrap>();
              const XErrorRecorder::ErrorRightAfterASwap error (1);
              c.closeWindow();
          },
          0, 0, 1 },

        // As the last window goes, with the filter still current, an error on another thread
        // meets what the filter puts in for a moment to look which handler is: it goes where it
        // would have gone had the filter not looked, to the host's handler.
        { "AnErrorOnAnotherThreadAsTheLastWindowGoesReachesTheHost",
          [] (Chain& c)
          {
              c.openWindow();
              const XErrorRecorder::ErrorRightAfterASwap error (1);
              c.closeWindow();
          },
          1, 0, 0 },

        // The filter went in front of a wrapper that hands errors on to it; as the last window
        // goes the wrapper is current again, and an error on another thread at that moment
        // goes through the wrapper once, then through the filter to the host's handler.
        { "AnErrorOnAnotherThreadAsTheLastWindowGivesAWrapperBackReachesItOnce",
          [] (Chain& c)
          {
              c.openWindow();
              c.wrap();
              XErrorFilter::renew();
              const XErrorRecorder::ErrorRightAfterASwap error (2);
              c.closeWindow();
          },
          1, 1, 0 },

        // The filter is in front of a wrapper that hands errors back to it; two errors on two
        // threads are in that chain at once, each coming back into the filter.
        { "ErrorsOnTwoThreadsAtOnceEachGoTheWholeChain",
          [] (Chain& c)
          {
              c.openWindow();
              c.wrap (XErrorRecorder::WrappingHandler::FirstError::holdUntilAnotherHasPassed);
              XErrorFilter::renew();
              std::thread first ([&] { c.hostsError(); });
              const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
              while (c.wrapper->seen() == 0 && std::chrono::steady_clock::now() < giveUp)
                  std::this_thread::yield();
              std::thread second ([&] { c.hostsError(); });
              first.join();
              second.join();
          },
          2, 2, 0 },
    };

    void PrintTo (const Case& c, std::ostream* out) { *out << c.name; }

    class XErrorFilterAmongOtherHandlers : public ::testing::TestWithParam<Case>
    {
    };
}

TEST_P (XErrorFilterAmongOtherHandlers, AnErrorReachesEachHandlerStillInTheChainOnce)
{
    const auto& c = GetParam();
    XErrorRecorder::HostHandler host;   // the host's, in before any window of ours
    std::vector<XErrorRecorder::Error> errors;
    int wrapperSaw = 0, trapped = 0;

    {
        Chain chain (host);
        c.act (chain);
        errors = host.errors();
        wrapperSaw = chain.wrapper != nullptr ? chain.wrapper->seen() : 0;
        trapped = chain.trap != nullptr ? chain.trap->trapped() : 0;
    }

    EXPECT_EQ (errors.size(), c.host) << host.describe (errors);
    EXPECT_EQ (wrapperSaw, c.wrapper) << "times the wrapping library saw an error";
    EXPECT_EQ (trapped, c.trap) << "times the host's trap caught an error";
}

INSTANTIATE_TEST_SUITE_P (Cases, XErrorFilterAmongOtherHandlers, ::testing::ValuesIn (cases),
                          [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.name); });
