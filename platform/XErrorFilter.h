#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X errors on the plug-in's own X connection away from the host.

    A plug-in shares the process's one X error handler (XSetErrorHandler) with its host, and
    JUCE installs none in a plug-in. An error on JUCE's connection, which JUCE's calls make
    whenever a window they ask about is gone in between (say a window manager's frame of a
    pop-up that just hid), would go to the host's handler; GTK's, like Xlib's default, ends
    the process. While a window of ours may exist, the filter's handler sits in front of the
    host's: it drops errors on JUCE's connection and hands every other one on.

    Others share the handler too: the host's error traps save it and put it back later, other
    libraries wrap it, and another copy of this library (the same plug-in found in two folders,
    or another product built on this code) has a filter of its own. So:
    - the filter hands an error to the handler it last went in front of; should the chain come
      back into it on the same thread, that handler hands errors on to the filter, and each
      return goes one handler further back, down to the one current before the filter first
      went in. The host's handler sees each of its errors once, and two filters that each went
      in front of the other never call each other forever. Come back more often than the
      handlers it knows explain (one hands every error back to ours, whatever ours gives it),
      it ends the chain there: a dropped error rather than a stack without end;
    - once it has been installed, the library stays loaded for the life of the process, since
      anyone may hold the handler and call it later;
    - with no window of ours left it drops nothing, and whoever still calls it gets the
      handler it first went in front of.

    The handler can run on any thread that uses Xlib; its state is atomic, or the thread's
    own. The rest is for the message thread, whose swaps of the process's handler an error on
    another thread may meet at any moment: whatever the message thread puts in for a moment
    waits until it knows where that error goes, and does as the filter does should another
    thread keep it then and put it back later. */
namespace XErrorFilter
{
    /** Held by each open editor: the filter is in front of the host's handler while the
        editor or the top-level window it lies in exists (a host may destroy its own window
        first, and then every request JUCE makes about ours fails). The first puts the
        filter in front; once the last is gone, JUCE's requests so far answered, the handler
        the filter went in front of is current again, unless another was put over ours
        meanwhile. */
    class Use : private juce::ComponentListener
    {
    public:
        explicit Use (juce::Component& editor);
        ~Use() override;

    private:
        struct Hold;

        void componentParentHierarchyChanged (juce::Component&) override;
        void lendToTopLevel();

        juce::Component& editor;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> hold;

        JUCE_DECLARE_NON_COPYABLE (Use)
    };

    /** Puts the filter in front of whatever handler is current, unless it is current already;
        nothing when no Use is held. Called as our windows start to matter (an editor opening,
        a pop-up showing) rather than on a clock: a host that installs a handler of its own on
        purpose, as GTK's error traps do for a while, keeps it until then. Message thread only. */
    void renew();

    /** Whether the filter, or what stands for it, is the process's current X error handler. */
    bool isCurrent();
}
