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

    // What the message thread is doing with the process's handler. An error on another thread
    // meets whatever is current at any moment: a handler we put in waits until the swap is done
    // and what it found is noted. One state, so that each moment begins and ends in one store:
    // a handler reading it finds the message thread inside a moment or outside it, never
    // between two stores, however long the thread is held there.
    enum class Swap { none, ours, probe };
    std::atomic<Swap> swapping { Swap::none };

    // The handler current once the probe is out again: where an error that met the probe goes.
    std::atomic<XErrorHandler> afterProbe { nullptr };

    // JUCE's connection while a window of ours may exist; null otherwise, so that a later
    // connection at the same address is not taken for ours.
    std::atomic<::Display*> pluginDisplay { nullptr };

    // How deep the handler is in its own calls on this thread (errors on two threads at once
    // each go the whole chain).
    thread_local int depth = 0;

    // Message thread only.
    int users = 0;

    int filterError (::Display*, XErrorEvent*);

    // In for a moment while the message thread looks which handler is current, instead of
    // ours, which would take the error for itself. Nobody hands errors on to it in that moment,
    // but another thread may keep it then, as a host's error trap does, and put it back later:
    // current outside our swaps, it stands for the filter and does as the filter does.
    //
    // Which of the two is decided once, as the error enters: inside the probe's moment, it waits
    // for the moment to end and goes to the handler the swap left current. Outside, it goes the
    // filter's way, even if it found the probe in during the moment (Xlib loads the handler a
    // few instructions before it calls it), and so skips a handler the swap found over ours.
    // A handler that hands it back to the probe once the moment has ended finds it outside,
    // and the filter's bound on coming back ends the chain; only a whole new moment of the
    // message thread's could take it round once more.
    int probeError (::Display* display, XErrorEvent* error)
    {
        if (swapping.load() != Swap::probe)
            return filterError (display, error);

        while (swapping.load() == Swap::probe)
            std::this_thread::yield();

        const auto handler = afterProbe.load();

        // Only a look that found a kept probe current leaves it there: it stands for the filter.
        if (handler == probeError)
            return filterError (display, error);

        return handler != nullptr ? handler (display, error) : 0;
    }

    // A swap of the process's handler, from before the first handler goes in until the last
    // one is in and what was found is noted.
    struct Swapping
    {
        explicit Swapping (Swap kind) { swapping = kind; }
        ~Swapping() { swapping = Swap::none; }

        JUCE_DECLARE_NON_COPYABLE (Swapping)
    };

    int filterError (::Display* display, XErrorEvent* error)
    {
        // In, but not yet told which handler it replaced: that takes the message thread a moment.
        while (swapping.load() != Swap::none)
            std::this_thread::yield();

        // The plug-in's own requests fail only where a window went away under JUCE, which
        // copes with the failed call; nothing the host should hear of.
        if (display != nullptr && display == pluginDisplay.load())
            return 0;

        const auto count = numReplaced.load();

        if (count == 0)
            return 0;

        // Entered again more often than the handlers it knows can explain: one of them, or one
        // they hand on to, hands errors back to ours whatever it is given (a library that installs
        // its handler again keeping ours as the one before, say). Going on would never end; the
        // error ends here, even if the host's handler is then out of reach.
        if (depth > count)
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

        const Swapping swap (Swap::ours);
        const auto previous = juce::X11Symbols::getInstance()->xSetErrorHandler (filterError);

        if (previous != filterError && previous != probeError && previous != nullptr)
            remember (previous);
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

        // Only a swap tells which handler is current. The probe, not ours, is in for that
        // moment: an error in it goes where it would have gone had the swap never been.
        const Swapping swap (Swap::probe);
        const auto current = x11->xSetErrorHandler (probeError);

        // The probe is current only where someone kept it and put it back; it stands for ours.
        if (current != filterError && current != probeError)
        {
            // Someone put a handler over ours meanwhile: theirs stays, and ours, now dropping
            // nothing, stays in their chain.
            afterProbe = current;
            x11->xSetErrorHandler (current);
            return;
        }

        // It may hand errors on to ours, which must then hand them further back, from the
        // moment it is current. The first stays, for whoever still calls ours.
        const auto newest = replaced[count - 1].load();

        if (count > 1)
            numReplaced = count - 1;

        afterProbe = newest;
        x11->xSetErrorHandler (newest);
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
        const Swapping swap (Swap::probe);
        const auto current = x11->xSetErrorHandler (probeError);
        afterProbe = current;
        x11->xSetErrorHandler (current);
        return current == filterError || current == probeError;
    }
}
