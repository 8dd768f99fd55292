#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorFilter.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <dlfcn.h>

namespace
{
    // The handlers the filter went in front of, oldest first. The first is where errors go
    // when nothing else is known; a later one is dropped again when the filter puts it back.
    constexpr int maxReplaced = 16;
    std::atomic<XErrorHandler> replaced[maxReplaced] {};
    std::atomic<int> numReplaced { 0 };

    // Set between swapping the filter in and noting what it replaced.
    std::atomic<bool> replacing { false };

    // JUCE's connection while a window of ours may exist; null otherwise, so that a later
    // connection at the same address is not taken for ours.
    std::atomic<::Display*> pluginDisplay { nullptr };

    // How deep the handler is in its own calls on this thread.
    thread_local int depth = 0;

    // Message thread only.
    int users = 0;

    int filterError (::Display* display, XErrorEvent* error)
    {
        // In, but not yet told which handler it replaced: that takes the message thread a moment.
        while (replacing.load())
            std::this_thread::yield();

        // The plug-in's own requests fail only where a window went away under JUCE, which
        // copes with the failed call; nothing the host should hear of.
        if (display != nullptr && display == pluginDisplay.load())
            return 0;

        const auto count = numReplaced.load();

        if (count == 0)
            return 0;

        // Called again from inside a handler it handed this error to: that one, and any newer,
        // hand errors on to ours. Go one further back; past the first, keep to the first. It
        // was current before ours ever was, so it and the handlers it hands on to are older
        // still, and every chain through the filters of several copies ends.
        const auto index = std::max (0, count - 1 - depth);
        const auto handler = replaced[index].load();

        if (handler == nullptr)
            return 0;

        ++depth;
        const auto result = handler (display, error);
        --depth;
        return result;
    }

    void remember (XErrorHandler handler)
    {
        const auto count = numReplaced.load();

        // Back in front of one it already went in front of: whatever came after that one was
        // replaced by it, and is out of the chain.
        for (int i = 0; i < count; ++i)
        {
            if (replaced[i].load() == handler)
            {
                numReplaced = i + 1;
                return;
            }
        }

        if (count == maxReplaced)
        {
            replaced[count - 1] = handler;
            return;
        }

        replaced[count] = handler;
        numReplaced = count + 1;
    }

    // Anyone may have taken the handler as the one to hand errors on to, or saved it to put
    // back later: a host's error trap, a wrapping library, another copy of this one. Once it
    // has been installed, unloading the library would leave them a pointer into nothing.
    void keepLibraryLoaded()
    {
        static bool kept = false;

        if (kept)
            return;

        kept = true;
        Dl_info info {};

        if (::dladdr (reinterpret_cast<void*> (&filterError), &info) != 0 && info.dli_fname != nullptr)
            if (auto* self = ::dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                ::dlclose (self);   // the library keeps the flag; only the count goes back
    }

    void goInFront()
    {
        keepLibraryLoaded();

        replacing = true;
        const auto previous = juce::X11Symbols::getInstance()->xSetErrorHandler (filterError);

        if (previous != filterError && previous != nullptr)
            remember (previous);

        replacing = false;
    }

    void stepAside()
    {
        auto* x11 = juce::X11Symbols::getInstance();

        if (auto* display = pluginDisplay.load())
        {
            // Errors of requests already sent still arrive while the filter is in.
            juce::XWindowSystemUtilities::ScopedXLock lock;
            x11->xSync (display, False);
        }

        pluginDisplay = nullptr;

        const auto count = numReplaced.load();

        if (count == 0)
            return;

        const auto current = x11->xSetErrorHandler (filterError);

        if (current != filterError)
        {
            // Someone put a handler over ours meanwhile: theirs stays, and ours, now dropping
            // nothing, stays in their chain.
            x11->xSetErrorHandler (current);
            return;
        }

        x11->xSetErrorHandler (replaced[count - 1].load());

        // It may hand errors on to ours, which must then hand them further back. The first
        // stays, for whoever still calls ours.
        if (count > 1)
            numReplaced = count - 1;
    }
}

namespace XErrorFilter
{
    struct Use::Hold : juce::ReferenceCountedObject
    {
        Hold()
        {
            JUCE_ASSERT_MESSAGE_THREAD

            auto* display = juce::XWindowSystem::getInstance()->getDisplay();

            if (display == nullptr)
                return;

            active = true;
            pluginDisplay = display;
            ++users;

            // Every editor opening checks again: another handler may be current now.
            goInFront();
        }

        ~Hold() override
        {
            JUCE_ASSERT_MESSAGE_THREAD

            if (active && --users == 0)
                stepAside();
        }

        bool active = false;
    };

    static const juce::Identifier holdProperty { "xErrorFilterHold" };

    Use::Use (juce::Component& editorToWatch)
        : editor (editorToWatch), hold (new Hold())
    {
        editor.addComponentListener (this);
        lendToTopLevel();
    }

    Use::~Use()
    {
        editor.removeComponentListener (this);
    }

    void Use::componentParentHierarchyChanged (juce::Component&)
    {
        lendToTopLevel();
    }

    // A component's properties go after its window: the top-level one's keep the filter in
    // until the window is destroyed, whichever of the two goes last.
    void Use::lendToTopLevel()
    {
        editor.getTopLevelComponent()->getProperties().set (holdProperty, juce::var (hold.get()));
    }

    void renew()
    {
        if (users > 0)
            goInFront();
    }

    bool isCurrent()
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const auto current = x11->xSetErrorHandler (filterError);
        x11->xSetErrorHandler (current);
        return current == filterError;
    }
}
