// Stands in for a host and for other libraries in X error handling, for tests: each class swaps
// the process's Xlib error handler through XSetErrorHandler and counts or records what reaches it
// in file-level state, so each class allows one live instance at a time. HostHandler records into
// a locked list; WrappingHandler and ReinstallingHandler sit in front of whatever was current and
// hand errors on; ErrorTrap swallows them. SwapHook replaces Xlib's lock and unlock functions to
// catch the moment a thread changes the handler, and runs an action on another thread right then;
// ErrorTrap and ErrorRightAfterASwap use it. Bad requests on the host's own connection or on
// JUCE's, and replacements of JUCE's XGetInputFocus, make the errors and focus races the tests
// need.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorRecorder.h"
#include "X11WindowProbe.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

namespace XErrorRecorder
{
    namespace
    {
        // Guards recorded, which record appends to on whatever thread an error is reported, while
        // errors() and clear() read or empty it from the test's thread.
        std::mutex recordedLock;
        std::vector<Error> recorded;
        // The handler that was current when HostHandler was made; the destructor puts it back.
        // record never calls it.
        XErrorHandler replaced = nullptr;

        // Returns 0 without calling replaced, so the error stops here and nothing behind the
        // host's handler sees it.
        int record (::Display* display, XErrorEvent* error)
        {
            const std::lock_guard<std::mutex> lock (recordedLock);
            // Without creating JUCE's windowing here: a test of other copies' windows has none.
            const auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
            // An error counts as on the plug-in's connection only if JUCE's windowing already
            // exists and its display is the reporting one; errors on a HostConnection get false.
            recorded.push_back ({ windowing != nullptr && display == windowing->getDisplay(),
                                  (int) error->error_code, (int) error->request_code,
                                  (unsigned long) error->resourceid, display });
            return 0;
        }

        ::Display* pluginDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }
    }

    HostHandler::HostHandler()
    {
        // Cleared first, so errors() shows only what arrived while this instance lived.
        clear();
        // Keeps what was current, so the destructor can restore it.
        replaced = XSetErrorHandler (record);
    }

    HostHandler::~HostHandler()
    {
        // Restores whatever was current at construction, whatever now sits in front of record.
        XSetErrorHandler (replaced);
        replaced = nullptr;
    }

    std::vector<Error> HostHandler::errors() const
    {
        const std::lock_guard<std::mutex> lock (recordedLock);
        // Returns a copy taken under the lock, so the caller can read it while errors keep
        // arriving.
        return recorded;
    }

    void HostHandler::clear()
    {
        const std::lock_guard<std::mutex> lock (recordedLock);
        recorded.clear();
    }

    std::string HostHandler::describe() const
    {
        return describe (errors());
    }

    std::string HostHandler::describe (const std::vector<Error>& list)
    {
        std::ostringstream text;

        for (const auto& e : list)
        {
            // Zero-filled, so the text is terminated even if XGetErrorText writes nothing. The
            // name comes from JUCE's display, which getInstance creates if need be, even for
            // errors on other connections.
            char name[128] = {};
            XGetErrorText (pluginDisplay(), e.errorCode, name, (int) sizeof (name));
            text << name << " on request " << e.requestCode << " for 0x" << std::hex << e.resource << std::dec
                 << (e.onPluginConnection ? ", on the plug-in's connection" : ", on another connection") << "\n";
        }

        return text.str();
    }

    bool HostHandler::isCurrent() const
    {
        // XSetErrorHandler returns the handler it replaces, so reading the current one means
        // swapping record in and the returned one straight back; between the two calls, record is
        // briefly current.
        const auto current = XSetErrorHandler (record);
        XSetErrorHandler (current);
        return current == record;
    }

    void HostHandler::installAgain()
    {
        // The returned handler is dropped: whatever record goes over leaves the chain, and
        // replaced stays as it was, so the destructor still restores the first one.
        XSetErrorHandler (record);
    }

    //==============================================================================
    HostConnection::HostConnection() : display (XOpenDisplay (nullptr)) {}

    HostConnection::~HostConnection()
    {
        // XOpenDisplay may fail and leave display null, which isOpen reports.
        if (display != nullptr)
            XCloseDisplay (static_cast<::Display*> (display));
    }

    unsigned long HostConnection::goneWindow()
    {
        auto* d = static_cast<::Display*> (display);
        // A 10 by 10 window on the root, created and destroyed at once; XSync makes the server
        // handle both before the id is returned, so the id names no window.
        const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (d, window);
        XSync (d, False);
        return (unsigned long) window;
    }

    void HostConnection::makeBadRequest()
    {
        auto* d = static_cast<::Display*> (display);
        // Mapping a window that no longer exists gives an error; XSync waits for it, so the error
        // has reached the current handler before this returns.
        XMapWindow (d, (::Window) goneWindow());
        XSync (d, False);
    }

    void HostConnection::focus (unsigned long window)
    {
        auto* d = static_cast<::Display*> (display);
        XSetInputFocus (d, (::Window) window, RevertToParent, CurrentTime);
        XSync (d, False);
    }

    bool HostConnection::isOnRoot (unsigned long window)
    {
        auto* d = static_cast<::Display*> (display);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        // XQueryTree returns 0 on failure, as for a window that is gone; that counts as not on the
        // root.
        if (XQueryTree (d, (::Window) window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        return parent == root;
    }

    unsigned long HostConnection::focusedWindow()
    {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus (static_cast<::Display*> (display), &focus, &revert);
        // PointerRoot means the focus follows the pointer rather than naming a window, so it
        // reports 0, like None.
        return focus == PointerRoot ? 0 : (unsigned long) focus;
    }

    void HostConnection::sendFocusOut (unsigned long window)
    {
        auto* d = static_cast<::Display*> (display);
        XEvent event {};
        event.xfocus.type = FocusOut;
        event.xfocus.window = (::Window) window;
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyNonlinear;
        XSendEvent (d, (::Window) window, False, NoEventMask, &event);
        XSync (d, False);
    }

    int HostConnection::windowsTitled (const char* title)
    {
        auto* d = static_cast<::Display*> (display);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
            return 0;

        int found = 0;

        // Only direct children of the root are checked, so a window inside a window manager's
        // frame counts only if the frame itself has the title.
        for (unsigned int i = 0; i < count; ++i)
        {
            XTextProperty name {};

            // JUCE writes its titles as UTF-8, which XFetchName does not read.
            if (X11WindowProbe::isViewable (d, children[i])
                && XGetWMName (d, children[i], &name) != 0 && name.value != nullptr)
                found += std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0 ? 1 : 0;

            // Freed for each child whose name was fetched, whether it matched or not.
            if (name.value != nullptr)
                XFree (name.value);
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    //==============================================================================
    namespace
    {
        // The handler current when the WrappingHandler was made; wrapAndHandOn hands every error
        // to it.
        XErrorHandler wrapped = nullptr;
        // Atomic because errors may arrive on several threads at once; wrapperHandedOn counts
        // errors that have come back out of the wrapped handler.
        std::atomic<int> wrapperSaw { 0 }, wrapperHandedOn { 0 };
        bool holdFirst = false;

        int wrapAndHandOn (::Display* display, XErrorEvent* error)
        {
            // Only the first error, and only when holding: it waits in 5 ms steps, up to 5000 ms,
            // until another error has come back out. Example: thread A's error waits; thread B's
            // error passes and wrapperHandedOn becomes 1, so A goes on, and both were in the chain
            // at once.
            if (wrapperSaw++ == 0 && holdFirst)
                for (int waited = 0; waited < 5000 && wrapperHandedOn == 0; waited += 5)
                    std::this_thread::sleep_for (std::chrono::milliseconds (5));

            // With no handler to hand on to, the error stops here.
            const auto result = wrapped != nullptr ? wrapped (display, error) : 0;
            ++wrapperHandedOn;
            return result;
        }
    }

    WrappingHandler::WrappingHandler (FirstError first)
    {
        // The counts start anew for each instance; the statics are shared, hence one at a time.
        wrapperSaw = 0;
        wrapperHandedOn = 0;
        holdFirst = first == FirstError::holdUntilAnotherHasPassed;
        wrapped = XSetErrorHandler (wrapAndHandOn);
    }

    WrappingHandler::~WrappingHandler()
    {
        // Put back only if its own handler is still current: if something went over it, that one
        // is swapped straight back in and the wrapper stays out of the chain.
        const auto current = XSetErrorHandler (wrapped);
        if (current != wrapAndHandOn)
            XSetErrorHandler (current);
    }

    int WrappingHandler::seen() const { return wrapperSaw.load(); }

    namespace
    {
        // Atomic because handOnToTheKept reads the kept handler on whatever thread an error
        // arrives, while openWindow may change it.
        std::atomic<XErrorHandler> keptByReinstaller { nullptr }, firstReplacedByReinstaller { nullptr };

        int handOnToTheKept (::Display* display, XErrorEvent* error)
        {
            const auto kept = keptByReinstaller.load();
            return kept != nullptr ? kept (display, error) : 0;
        }
    }

    ReinstallingHandler::ReinstallingHandler()
    {
        // Cleared so that keepsTheFirstItReplaced compares only what this instance replaced.
        keptByReinstaller = nullptr;
        firstReplacedByReinstaller = nullptr;
    }

    ReinstallingHandler::~ReinstallingHandler()
    {
        if (const auto kept = keptByReinstaller.load())
        {
            const auto current = XSetErrorHandler (kept);
            if (current != handOnToTheKept)
                XSetErrorHandler (current);
        }
    }

    void ReinstallingHandler::openWindow()
    {
        // Installs its own handler each time; the one it replaced becomes the kept one unless it
        // was its own, so a handler put in front between two windows takes the kept one's place.
        const auto previous = XSetErrorHandler (handOnToTheKept);

        if (previous != handOnToTheKept)
        {
            keptByReinstaller = previous;
            // Set once, by the first window that replaced another handler.
            if (firstReplacedByReinstaller.load() == nullptr)
                firstReplacedByReinstaller = previous;
        }
    }

    bool ReinstallingHandler::keepsTheFirstItReplaced() const
    {
        // Example: the first openWindow replaces the host's H, so kept and first are both H; a
        // filter F then goes in front, the next openWindow keeps F, and this returns false.
        return keptByReinstaller.load() == firstReplacedByReinstaller.load();
    }

    namespace
    {
        using MutexFunction = void (*) (void*);

        // Finds one of Xlib's global variables by name among the objects loaded into the process;
        // null when none exports it.
        template <typename Type>
        Type* xlibsOwn (const char* name)
        {
            return static_cast<Type*> (::dlsym (RTLD_DEFAULT, name));
        }
    }

    /** Does something on another thread right after the nth swap of the process's handler
        from now on the thread that made it, and holds that swap from returning until it is
        done, or for the time given: it meets the handler just put in, before the swapper
        has gone on. Hooked into Xlib's global lock, which XSetErrorHandler takes, so that
        the swaps of every copy of JUCE in the process count, a loaded bundle's too. One at
        a time. */
    class SwapHook
    {
    public:
        SwapHook (int nth, std::function<void()> act, std::function<bool()> done, int milliseconds)
        {
            // Only one hook may be pending, since every member is static.
            jassert (swapsToGo == 0 && nth > 0);
            XInitThreads();   // without it Xlib takes no locks

            // A test that widens no moment would pass for nothing: say so and stop instead.
            if (lockMutex == nullptr || unlockMutex == nullptr || globalLock == nullptr
                || errorFunction == nullptr || *lockMutex == nullptr || *unlockMutex == nullptr)
            {
                std::fprintf (stderr, "This Xlib has no global lock to hook swaps of the error handler into\n");
                std::abort();
            }

            // Only swaps made on the constructing thread count.
            swapper = std::this_thread::get_id();
            action = std::move (act);
            isDone = std::move (done);
            holdFor = milliseconds;
            swapsToGo = nth;
            // The wrappers go into Xlib's own lock and unlock function pointers last, after every
            // field they read, so the first call through them already sees nth, the action and the
            // swapper.
            realLock = std::exchange (*lockMutex, lockAndNote);
            realUnlock = std::exchange (*unlockMutex, unlockAndAct);
        }

        ~SwapHook()
        {
            *lockMutex = realLock;
            *unlockMutex = realUnlock;
            // The real functions come back first, so no later unlock can start an action; then a
            // started action's thread is joined.
            swapsToGo = 0;

            if (doer.joinable())
                doer.join();
        }

        SwapHook (const SwapHook&) = delete;
        SwapHook& operator= (const SwapHook&) = delete;

    private:
        static void lockAndNote (void* lock)
        {
            realLock (lock);

            // Notes the handler as it was when the swapper took the global lock, for unlockAndAct
            // to compare.
            if (std::this_thread::get_id() == swapper && lock == *globalLock)
                handlerWhenLocked = *errorFunction;
        }

        static void unlockAndAct (void* lock)
        {
            // The global lock guards other things too: only a change of the handler counts.
            const auto swapped = std::this_thread::get_id() == swapper && lock == *globalLock
                              && *errorFunction != handlerWhenLocked;
            // The real unlock comes first, so the lock is free before the action runs and the
            // action's own Xlib calls can take it.
            realUnlock (lock);

            // Only changing swaps count down: with nth 2, the first change returns here with
            // swapsToGo at 1, and the second reaches 0 and acts. After that swapsToGo stays 0 and
            // later swaps pass through.
            if (! swapped || swapsToGo == 0 || --swapsToGo > 0)
                return;

            // The action runs on a new thread while this one, still inside XSetErrorHandler, waits
            // in 5 ms steps until isDone or holdFor milliseconds, so the swap returns that much
            // later.
            doer = std::thread (action);

            for (int waited = 0; waited < holdFor && ! isDone(); waited += 5)
                juce::Thread::sleep (5);
        }

        // Looked up once; the constructor aborts if any is missing or the lock functions are
        // unset.
        static inline MutexFunction* const lockMutex = xlibsOwn<MutexFunction> ("_XLockMutex_fn");
        static inline MutexFunction* const unlockMutex = xlibsOwn<MutexFunction> ("_XUnlockMutex_fn");
        static inline void** const globalLock = xlibsOwn<void*> ("_Xglobal_lock");
        static inline XErrorHandler* const errorFunction = xlibsOwn<XErrorHandler> ("_XErrorFunction");

        static inline MutexFunction realLock = nullptr, realUnlock = nullptr;
        static inline std::thread::id swapper;
        static inline XErrorHandler handlerWhenLocked = nullptr;
        static inline int swapsToGo = 0, holdFor = 0;
        static inline std::function<void()> action;
        static inline std::function<bool()> isDone;
        static inline std::thread doer;
    };

    namespace
    {
        // The handler current when the trap began; restore puts it back.
        XErrorHandler savedByTrap = nullptr;
        std::atomic<int> trapSwallowed { 0 };
        std::atomic<bool> trapBegun { false };

        // Counts the error and stops it, so nothing behind the trap sees it.
        int swallow (::Display*, XErrorEvent*)
        {
            ++trapSwallowed;
            return 0;
        }

        void beginTrap()
        {
            savedByTrap = XSetErrorHandler (swallow);
            // Set after the swap, so begun() returning true means swallow is in place.
            trapBegun = true;
        }
    }

    ErrorTrap::ErrorTrap (Begin begin)
        : beginsInASwap (begin == Begin::onAnotherThreadRightAfterTheNextSwap)
    {
        trapSwallowed = 0;
        trapBegun = false;

        // Either begins at once, or leaves beginTrap to the hook, which runs it on another thread
        // right after the next change of the handler on this thread and holds that change up to
        // 5000 ms until the trap has begun.
        if (! beginsInASwap)
            beginTrap();
        else
            hook = std::make_unique<SwapHook> (1, beginTrap, [] { return trapBegun.load(); }, 5000);
    }

    ErrorTrap::~ErrorTrap()
    {
        restore();
    }

    void ErrorTrap::restore()
    {
        // The hook goes first: its destructor joins the thread that may still be beginning the
        // trap, so trapBegun and savedByTrap are settled before they are read.
        hook.reset();

        // Restores once at most, and only if the trap began, putting the saved handler back
        // whatever is current by then.
        if (trapBegun && ! std::exchange (restored, true))
            XSetErrorHandler (savedByTrap);
    }

    bool ErrorTrap::begun() const { return trapBegun.load(); }

    int ErrorTrap::trapped() const { return trapSwallowed.load(); }

    namespace
    {
        std::atomic<bool> errorMade { false };

        void makeTheHostsError()
        {
            // A connection opened on the hook's thread, so the error reaches whichever handler is
            // current at that moment.
            HostConnection host;
            host.makeBadRequest();
            // Set only after makeBadRequest's XSync has returned, so the hook's wait ends once the
            // error has been handled.
            errorMade = true;
        }
    }

    ErrorRightAfterASwap::ErrorRightAfterASwap (int nth)
    {
        errorMade = false;
        // Long enough for the error to reach the new handler, on any machine; a handler that
        // waits for the swapper to go on gets it later.
        hook = std::make_unique<SwapHook> (nth, makeTheHostsError, [] { return errorMade.load(); }, 300);
    }

    ErrorRightAfterASwap::~ErrorRightAfterASwap() = default;

    bool ErrorRightAfterASwap::happened() const
    {
        return errorMade.load();
    }

    //==============================================================================
    void useXlibsDefaultHandler()
    {
        XSetErrorHandler (nullptr);
    }

    void makeBadRequestOnPluginConnection()
    {
        HostConnection host;
        // The gone id is made on the host's own connection; only the bad request goes over JUCE's.
        const auto gone = host.goneWindow();
        auto* x11 = juce::X11Symbols::getInstance();
        // Taken under JUCE's X lock and through JUCE's symbol table, so the request reaches JUCE's
        // display as JUCE's own requests do.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xMapWindow (pluginDisplay(), (::Window) gone);
        x11->xSync (pluginDisplay(), False);
    }

    void queueBadRequestOnPluginConnection()
    {
        HostConnection host;
        const auto gone = host.goneWindow();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Unlike makeBadRequestOnPluginConnection nothing waits here, so the error is reported
        // only when that connection next syncs.
        juce::X11Symbols::getInstance()->xMapWindow (pluginDisplay(), (::Window) gone);
    }

    void syncPluginConnection()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (pluginDisplay(), False);
    }

    namespace
    {
        juce::X11Symbols::XGetInputFocus unwrappedGetInputFocus = nullptr;
        ::Window focusReported = 0;
        std::atomic<int> focusAsked { 0 };

        // Calls the real function for the revert value, then replaces the window it named with the
        // gone one, and counts each call.
        void getInputFocusOfGoneWindow (::Display* display, ::Window* focus, int* revert)
        {
            unwrappedGetInputFocus (display, focus, revert);
            *focus = focusReported;
            ++focusAsked;
        }
    }

    FocusOnAGoneWindow::FocusOnAGoneWindow (unsigned long goneWindow)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        jassert (unwrappedGetInputFocus == nullptr);
        focusReported = (::Window) goneWindow;
        focusAsked = 0;
        unwrappedGetInputFocus = x11->xGetInputFocus;
        // Only the entry in JUCE's symbol table changes, so only JUCE's calls through it are
        // affected.
        x11->xGetInputFocus = getInputFocusOfGoneWindow;
    }

    FocusOnAGoneWindow::~FocusOnAGoneWindow()
    {
        juce::X11Symbols::getInstance()->xGetInputFocus = unwrappedGetInputFocus;
        unwrappedGetInputFocus = nullptr;
    }

    int FocusOnAGoneWindow::asked() const { return focusAsked.load(); }

    namespace
    {
        juce::X11Symbols::XGetInputFocus unslowedGetInputFocus = nullptr;
        int focusDelayMs = 0;
        ::Display* lookout = nullptr;   // a connection of its own: its questions make no errors
        std::atomic<int> goneSince { 0 };

        // Asks on lookout whether a window is a direct child of the root; false with no connection
        // or on failure.
        bool isTopLevel (::Window window)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (lookout == nullptr || XQueryTree (lookout, DefaultRootWindow (lookout), &root, &parent, &children, &count) == 0)
                return false;

            const auto found = std::find (children, children + count, window) != children + count;
            if (children != nullptr)
                XFree (children);

            return found;
        }

        void slowGetInputFocus (::Display* display, ::Window* focus, int* revert)
        {
            unslowedGetInputFocus (display, focus, revert);
            const auto named = *focus;
            // Only answers naming a top-level window are slowed; None and PointerRoot pass at
            // once.
            const auto wasTopLevel = named != None && named != PointerRoot && isTopLevel (named);

            if (! wasTopLevel)
                return;

            // The pause lets a window manager destroy the window meanwhile; if it is no longer
            // top-level afterwards, that counts. Example: with 50 ms, a frame destroyed 20 ms into
            // the pause counts once.
            juce::Thread::sleep (focusDelayMs);

            if (! isTopLevel (named))
                ++goneSince;
        }
    }

    SlowFocusAnswers::SlowFocusAnswers (int milliseconds)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        jassert (unslowedGetInputFocus == nullptr);
        // lookout opens before the replacement is in place, so isTopLevel can answer from the
        // first call.
        lookout = XOpenDisplay (nullptr);
        focusDelayMs = milliseconds;
        goneSince = 0;
        unslowedGetInputFocus = x11->xGetInputFocus;
        x11->xGetInputFocus = slowGetInputFocus;
    }

    SlowFocusAnswers::~SlowFocusAnswers()
    {
        juce::X11Symbols::getInstance()->xGetInputFocus = unslowedGetInputFocus;
        unslowedGetInputFocus = nullptr;
        // JUCE's function comes back before lookout closes, so no slowed call is left using it.
        XCloseDisplay (lookout);
        lookout = nullptr;
    }

    int SlowFocusAnswers::namedAWindowGoneSince() const { return goneSince.load(); }
}
