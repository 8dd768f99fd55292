#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorRecorder.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>

namespace XErrorRecorder
{
    namespace
    {
        std::mutex recordedLock;
        std::vector<Error> recorded;
        XErrorHandler replaced = nullptr;

        int record (::Display* display, XErrorEvent* error)
        {
            const std::lock_guard<std::mutex> lock (recordedLock);
            recorded.push_back ({ display == juce::XWindowSystem::getInstance()->getDisplay(),
                                  (int) error->error_code, (int) error->request_code,
                                  (unsigned long) error->resourceid });
            return 0;
        }

        ::Display* pluginDisplay() { return juce::XWindowSystem::getInstance()->getDisplay(); }
    }

    HostHandler::HostHandler()
    {
        clear();
        replaced = XSetErrorHandler (record);
    }

    HostHandler::~HostHandler()
    {
        XSetErrorHandler (replaced);
        replaced = nullptr;
    }

    std::vector<Error> HostHandler::errors() const
    {
        const std::lock_guard<std::mutex> lock (recordedLock);
        return recorded;
    }

    void HostHandler::clear()
    {
        const std::lock_guard<std::mutex> lock (recordedLock);
        recorded.clear();
    }

    std::string HostHandler::describe() const
    {
        std::ostringstream text;

        for (const auto& e : errors())
        {
            char name[128] = {};
            XGetErrorText (pluginDisplay(), e.errorCode, name, (int) sizeof (name));
            text << name << " on request " << e.requestCode << " for 0x" << std::hex << e.resource << std::dec
                 << (e.onPluginConnection ? ", on the plug-in's connection" : ", on another connection") << "\n";
        }

        return text.str();
    }

    bool HostHandler::isCurrent() const
    {
        const auto current = XSetErrorHandler (record);
        XSetErrorHandler (current);
        return current == record;
    }

    void HostHandler::installAgain()
    {
        XSetErrorHandler (record);
    }

    //==============================================================================
    HostConnection::HostConnection() : display (XOpenDisplay (nullptr)) {}

    HostConnection::~HostConnection()
    {
        if (display != nullptr)
            XCloseDisplay (static_cast<::Display*> (display));
    }

    unsigned long HostConnection::goneWindow()
    {
        auto* d = static_cast<::Display*> (display);
        const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (d, window);
        XSync (d, False);
        return (unsigned long) window;
    }

    void HostConnection::makeBadRequest()
    {
        auto* d = static_cast<::Display*> (display);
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

    //==============================================================================
    void useXlibsDefaultHandler()
    {
        XSetErrorHandler (nullptr);
    }

    void makeBadRequestOnPluginConnection()
    {
        HostConnection host;
        const auto gone = host.goneWindow();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xMapWindow (pluginDisplay(), (::Window) gone);
        x11->xSync (pluginDisplay(), False);
    }

    namespace
    {
        juce::X11Symbols::XGetInputFocus unwrappedGetInputFocus = nullptr;
        ::Window focusReported = 0;
        std::atomic<int> focusAsked { 0 };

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
            const auto wasTopLevel = named != None && named != PointerRoot && isTopLevel (named);

            if (! wasTopLevel)
                return;

            juce::Thread::sleep (focusDelayMs);

            if (! isTopLevel (named))
                ++goneSince;
        }
    }

    SlowFocusAnswers::SlowFocusAnswers (int milliseconds)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        jassert (unslowedGetInputFocus == nullptr);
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
        XCloseDisplay (lookout);
        lookout = nullptr;
    }

    int SlowFocusAnswers::namedAWindowGoneSince() const { return goneSince.load(); }
}
