#pragma once

/** Runs a GUI test on an X display of its own.

    The test programs that ctest runs side by side share one virtual display, where another
    test's window may lie over ours and catch a click, and where no window manager runs.
    A test that needs the pointer to itself, or a real window manager, starts with

        if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
            return;

    In the test program ctest started, runsHere starts a new Xvfb server (and openbox on it
    when asked, waiting until the manager has taken the screen), runs this same test again in
    a child test program on that display, reports the child's failure as this test's own,
    stops the servers and returns false. In the child it returns true and the body runs. */
namespace PrivateDisplay
{
    enum class WindowManager
    {
        none,
        openbox
    };

    bool runsHere (WindowManager manager);
}
