#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X errors on the plug-in's own X connection away from the host.

    A plug-in shares the process's one X error handler (XSetErrorHandler) with its host, and
    JUCE installs none in a plug-in. An error on JUCE's connection, which JUCE's calls make
    whenever a window they ask about is gone in between (say a window manager's frame of a
    pop-up that just hid), would go to the host's handler; GTK's, like Xlib's default, ends
    the process. While an editor is open, the filter's handler sits in front of the host's:
    it drops errors on JUCE's connection and hands every other one to the handler it found
    (for Xlib's default, it does what that does: prints the error and exits).

    The handler can run on any thread that uses Xlib; its state is atomic. The rest is for
    the message thread. */
namespace XErrorFilter
{
    /** Held by each open editor: the first installs the filter in front of the host's handler,
        the last takes it out again, after JUCE's requests so far have been answered, and puts
        the host's back if nothing replaced the filter meanwhile. */
    class Use
    {
    public:
        Use();
        ~Use();

    private:
        JUCE_DECLARE_NON_COPYABLE (Use)
    };

    /** Puts the filter in front of whatever handler is current, unless it is current already;
        nothing when no Use is held. Called as our windows start to matter (an editor opening,
        a pop-up showing) rather than on a clock: a host that installs a handler of its own on
        purpose, as GTK's error traps do for a while, keeps it until then. Message thread only. */
    void renew();

    /** Whether the filter is the process's current X error handler. */
    bool isCurrent();
}
