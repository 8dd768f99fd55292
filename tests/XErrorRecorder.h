#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

/** A host's side of X error handling, for tests of what reaches it: a handler that records,
    a connection of the host's own, and ways to make errors happen on either connection. Kept
    apart so that the X headers' macros stay out of the tests. */
namespace XErrorRecorder
{
    struct Error
    {
        bool onPluginConnection;   // JUCE's display
        int errorCode, requestCode;
        unsigned long resource;
        const void* display;
    };

    /** While it lives, the process's X error handler is one that records every error, as a
        host's would; the handler it replaced comes back when it goes. One at a time. */
    class HostHandler
    {
    public:
        HostHandler();
        ~HostHandler();

        std::vector<Error> errors() const;
        void clear();
        /** Each error as "BadWindow on request 15 for 0x..., on the plug-in's connection". */
        std::string describe() const;
        static std::string describe (const std::vector<Error>&);

        /** Whether this handler is the process's current one. */
        bool isCurrent() const;
        /** Installs it again over whatever is current, as a host may at any time. */
        void installAgain();

        HostHandler (const HostHandler&) = delete;
        HostHandler& operator= (const HostHandler&) = delete;
    };

    /** An X connection of the host's own, to the display JUCE uses. */
    class HostConnection
    {
    public:
        HostConnection();
        ~HostConnection();

        bool isOpen() const noexcept { return display != nullptr; }

        /** The connection, as an Error names it. */
        const void* handle() const noexcept { return display; }

        /** The id of a window that existed a moment ago and is gone, as a window manager's
            frame is once the manager has dropped it. */
        unsigned long goneWindow();

        /** Asks for something about a window that does not exist, and waits for the answer. */
        void makeBadRequest();

        /** Gives the keyboard focus to a window, reverting to its parent should it unmap, as
            a window manager or the host does when the user clicks; waits until done. */
        void focus (unsigned long window);

        /** Whether a window's parent is the root window, as a top-level window's is once a
            window manager has let go of it. */
        bool isOnRoot (unsigned long window);

        /** The window that has the keyboard focus, as the server has it now (0 for none). */
        unsigned long focusedWindow();

        /** Sends a window a FocusOut event, which goes to the client that made the window. */
        void sendFocusOut (unsigned long window);

        /** How many top-level windows with this title are on the screen. */
        int windowsTitled (const char* title);

        HostConnection (const HostConnection&) = delete;
        HostConnection& operator= (const HostConnection&) = delete;

    private:
        void* display = nullptr;
    };

    /** While it lives, a handler over the one that was current notes every error and hands it
        to that one, as libraries that wrap the handler do; it puts that one back when it goes,
        if it is still current. One at a time.

        Made to hold the first error, it keeps that one (on its thread) until another error
        has been through it, or a few seconds have passed: two errors in the chain at once. */
    class WrappingHandler
    {
    public:
        enum class FirstError
        {
            handOn,
            holdUntilAnotherHasPassed
        };

        explicit WrappingHandler (FirstError first = FirstError::handOn);
        ~WrappingHandler();

        /** How many errors it has seen. */
        int seen() const;

        WrappingHandler (const WrappingHandler&) = delete;
        WrappingHandler& operator= (const WrappingHandler&) = delete;
    };

    /** A library that installs its handler again for each window it opens, keeping the
        handler it replaced unless that was its own, and hands it every error. Should someone
        have put a handler in front of it between two of its windows, that one is what it
        hands errors to from then on. It puts the handler it keeps back when it goes, if its
        own is still current. One at a time. */
    class ReinstallingHandler
    {
    public:
        ReinstallingHandler();
        ~ReinstallingHandler();

        /** Opens one of its windows. */
        void openWindow();
        /** Whether it still hands errors to the handler it first replaced. */
        bool keepsTheFirstItReplaced() const;

        ReinstallingHandler (const ReinstallingHandler&) = delete;
        ReinstallingHandler& operator= (const ReinstallingHandler&) = delete;
    };

    class SwapHook;

    /** A host's error trap: saves the current handler and installs one that swallows every
        error, until restore() puts the saved one back (whatever is current by then). One at a
        time.

        It may begin on another thread of the host's, right after the next swap of the handler
        on this thread (by JUCE or anyone else, a loaded bundle's JUCE too), before that swap
        returns: it then saves whatever was just put in, perhaps only for a moment. */
    class ErrorTrap
    {
    public:
        enum class Begin
        {
            now,
            onAnotherThreadRightAfterTheNextSwap
        };

        explicit ErrorTrap (Begin = Begin::now);
        ~ErrorTrap();

        void restore();
        bool begun() const;
        bool beganInASwap() const noexcept { return beginsInASwap; }
        /** How many errors it has swallowed. */
        int trapped() const;

        ErrorTrap (const ErrorTrap&) = delete;
        ErrorTrap& operator= (const ErrorTrap&) = delete;

    private:
        const bool beginsInASwap;
        bool restored = false;
        std::unique_ptr<SwapHook> hook;
    };

    /** While it lives, the nth time from now that the process's handler is swapped on this
        thread (1: the next; by JUCE or anyone else, a loaded bundle's JUCE too), an error
        happens on the host's connection on another thread right after the swap, and the swap
        does not return for a moment: that error meets a handler just put in, before the
        swapper has gone on. One at a time. */
    class ErrorRightAfterASwap
    {
    public:
        explicit ErrorRightAfterASwap (int nth = 1);
        ~ErrorRightAfterASwap();

        /** Whether the error has been made (and the thread that made it is done). */
        bool happened() const;

        ErrorRightAfterASwap (const ErrorRightAfterASwap&) = delete;
        ErrorRightAfterASwap& operator= (const ErrorRightAfterASwap&) = delete;

    private:
        std::unique_ptr<SwapHook> hook;
    };

    /** Puts Xlib's default handler in, which prints an error and exits, as a host may leave it. */
    void useXlibsDefaultHandler();

    /** Asks, on JUCE's connection, for something about a window that does not exist, and
        waits for the answer. */
    void makeBadRequestOnPluginConnection();

    /** Asks the same without sending it yet: it waits in Xlib's buffer, as JUCE's requests
        often do, until something on JUCE's connection flushes it. */
    void queueBadRequestOnPluginConnection();

    /** Waits until the X server has answered every request made on JUCE's connection so far. */
    void syncPluginConnection();

    /** While it lives, JUCE's XGetInputFocus names a window that is gone. JUCE then asks
        the X server about it (XQueryTree) as it does about a frame a window manager
        destroyed in between. One at a time, message thread only. */
    class FocusOnAGoneWindow
    {
    public:
        explicit FocusOnAGoneWindow (unsigned long goneWindow);
        ~FocusOnAGoneWindow();

        /** How often JUCE has asked for the focus since this was made. */
        int asked() const;

        FocusOnAGoneWindow (const FocusOnAGoneWindow&) = delete;
        FocusOnAGoneWindow& operator= (const FocusOnAGoneWindow&) = delete;
    };

    /** While it lives, JUCE's XGetInputFocus takes some milliseconds longer whenever the
        server's answer names a top-level window (such as a window manager's frame), as on a
        busy message thread. A window manager that is just destroying that window (the frame
        of a pop-up that hid, where the focus went) has then done so before JUCE asks the
        server about it. Counts the answers that named a top-level window gone by the time the
        call returned. One at a time, message thread only. */
    class SlowFocusAnswers
    {
    public:
        explicit SlowFocusAnswers (int milliseconds);
        ~SlowFocusAnswers();

        int namedAWindowGoneSince() const;

        SlowFocusAnswers (const SlowFocusAnswers&) = delete;
        SlowFocusAnswers& operator= (const SlowFocusAnswers&) = delete;
    };
}
