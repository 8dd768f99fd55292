#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorFilter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Read by the handler on whichever thread Xlib reports an error. They keep their last
    // values once the filter is out: a host that saved the filter as its "previous" handler
    // and puts it back later still gets a handler that knows where to send its errors.
    std::atomic<::Display*> pluginDisplay { nullptr };
    std::atomic<XErrorHandler> hostHandler { nullptr };

    // Message thread only.
    int users = 0;

    // Xlib's default handler, for when that is what the filter went in front of.
    [[noreturn]] void printAndExit (::Display* display, XErrorEvent* error)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        char text[256] = {};
        char request[256] = {};
        char code[16] = {};
        x11->xGetErrorText (display, error->error_code, text, (int) sizeof (text));
        std::snprintf (code, sizeof (code), "%d", (int) error->request_code);
        x11->xGetErrorDatabaseText (display, "XRequest", code, "", request, (int) sizeof (request));
        std::fprintf (stderr,
                      "X Error of failed request:  %s\n"
                      "  Major opcode of failed request:  %d (%s)\n"
                      "  Resource id in failed request:  0x%lx\n"
                      "  Serial number of failed request:  %lu\n",
                      text, (int) error->request_code, request, (unsigned long) error->resourceid, error->serial);
        std::exit (1);
    }

    int filterError (::Display* display, XErrorEvent* error)
    {
        // The plug-in's own requests fail only where a window went away under JUCE, which
        // copes with the failed call; nothing the host should hear of.
        if (display != nullptr && display == pluginDisplay.load())
            return 0;

        if (auto handler = hostHandler.load())
            return handler (display, error);

        printAndExit (display, error);
    }

    void install()
    {
        const auto previous = juce::X11Symbols::getInstance()->xSetErrorHandler (filterError);

        if (previous != filterError)
            hostHandler = previous;   // null from an Xlib that reports its default so
    }

    void uninstall()
    {
        auto* x11 = juce::X11Symbols::getInstance();

        {
            // Errors of requests already sent still arrive while the filter is in.
            juce::XWindowSystemUtilities::ScopedXLock lock;
            x11->xSync (pluginDisplay.load(), False);
        }

        const auto current = x11->xSetErrorHandler (hostHandler.load());

        // Someone installed a handler over ours meanwhile: theirs stays.
        if (current != filterError)
            x11->xSetErrorHandler (current);
    }
}

namespace XErrorFilter
{
    Use::Use()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (display == nullptr)
            return;

        pluginDisplay = display;
        ++users;

        // Every editor opening checks again: the host may have replaced the filter.
        install();
    }

    Use::~Use()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (pluginDisplay.load() == nullptr)
            return;

        if (--users == 0)
            uninstall();
    }

    void renew()
    {
        if (users > 0)
            install();
    }

    bool isCurrent()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const auto current = x11->xSetErrorHandler (filterError);
        x11->xSetErrorHandler (current);
        return current == filterError;
    }
}
