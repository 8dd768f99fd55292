#pragma once

#include <functional>
#include <memory>
#include <string>

/** Runs a GUI test on an X display of its own.

    The test programs that ctest runs side by side share one virtual display, where another
    test's window may lie over ours and catch a click, and where no window manager runs.
    A test that needs the pointer to itself, or a real window manager, starts with

        if (! PrivateDisplay::runsHere (PrivateDisplay::WindowManager::openbox))
            return;

    In the test program ctest started, runsHere starts a Server, runs this same test again in
    a child test program on its display, reports the child's failure as this test's own,
    stops the servers and returns false. In the child it returns true and the body runs. */
namespace PrivateDisplay
{
    enum class WindowManager
    {
        none,
        openbox
    };

    bool runsHere (WindowManager manager);

    /** A display number nobody else is likely to try: random and high. xvfb-run -a counts up
        from 99, and a program without DISPLAY falls back to :0, so a test server there would
        take their connections and end them when it stops. */
    int randomDisplayNumber();

    /** A new Xvfb server, with openbox on it when asked; both stop when this goes.

        It takes the first number from nextNumber on which an Xvfb of its own starts; Xvfb
        decides a collision itself (it exits when the number is taken), so a server already
        there is never taken for ours.

        It is ready once the display takes connections and, with openbox, once openbox answers
        a request. Having announced itself is not enough: openbox does so before its event loop
        reads the connection, and a window mapped in between is never managed (see the .cpp). */
    class Server
    {
    public:
        explicit Server (WindowManager manager, const std::function<int()>& nextNumber = randomDisplayNumber);
        ~Server();

        /** The display's name (":N") once ready, else empty. */
        const std::string& displayName() const noexcept;
        /** What went wrong when it is not ready. */
        const std::string& failure() const noexcept;

    private:
        struct Programs;
        std::unique_ptr<Programs> programs;
        std::string name, problem;
    };
}
