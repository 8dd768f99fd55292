#include "PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    constexpr const char* childVariable = "HALCYRA_PRIVATE_DISPLAY";

    /** The environment of this process with some variables set anew. */
    std::vector<std::string> environmentWith (const std::vector<std::pair<std::string, std::string>>& changes)
    {
        std::vector<std::string> result;

        for (auto** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            bool replaced = false;
            for (const auto& change : changes)
                replaced = replaced || text.rfind (change.first + "=", 0) == 0;
            if (! replaced)
                result.push_back (text);
        }

        for (const auto& change : changes)
            result.push_back (change.first + "=" + change.second);

        return result;
    }

    /** A program we started. It dies with this test program, and is stopped and reaped
        when this goes, so no server outlives the test. */
    class Spawned
    {
    public:
        /** passFd, when given, is open in the program as descriptor passAs. */
        Spawned (const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 int passFd = -1, int passAs = -1)
        {
            // Everything execve needs is made before fork: the child may only make async-signal-safe calls.
            std::vector<char*> argv, envp;
            for (const auto& a : arguments)
                argv.push_back (const_cast<char*> (a.c_str()));
            argv.push_back (nullptr);
            for (const auto& e : environment)
                envp.push_back (const_cast<char*> (e.c_str()));
            envp.push_back (nullptr);

            const auto parent = ::getpid();
            std::fflush (stdout);
            std::fflush (stderr);
            pid = ::fork();

            if (pid == 0)
            {
                ::prctl (PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit (127);
                if (passFd >= 0 && ::dup2 (passFd, passAs) < 0)
                    ::_exit (127);
                ::execvpe (argv[0], argv.data(), envp.data());
                ::_exit (127);
            }
        }

        ~Spawned()
        {
            if (running())
            {
                ::kill (pid, SIGTERM);
                ::waitpid (pid, nullptr, 0);
            }
        }

        bool started() const noexcept { return pid > 0; }

        bool running()
        {
            if (pid <= 0 || exited)
                return false;

            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
                finish (status);

            return ! exited;
        }

        /** Waits for the program to end by itself; its exit status, or -1 when a signal ended it. */
        int waitForExit()
        {
            int status = 0;
            if (running() && ::waitpid (pid, &status, 0) == pid)
                finish (status);
            return exitStatus;
        }

    private:
        void finish (int status)
        {
            exited = true;
            exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        }

        pid_t pid = -1;
        bool exited = false;
        int exitStatus = -1;
    };

    /** Xvfb tells the display it took through a pipe once it accepts connections; the pipe
        closes empty when it exits instead. */
    std::string readDisplayNumber (int fd)
    {
        std::string number;
        char c = 0;
        while (::read (fd, &c, 1) == 1 && c != '\n')
            number += c;
        return number;
    }

    /** Starts Xvfb on display :number; null when it did not take the number (another server
        has it) or did not start at all. */
    std::unique_ptr<Spawned> startXvfb (int number)
    {
        int pipeFds[2];
        if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
            return {};

        constexpr int displayFdInServer = 3;
        auto server = std::make_unique<Spawned> (std::vector<std::string> { "Xvfb", ":" + std::to_string (number),
                                                                            "-displayfd", std::to_string (displayFdInServer),
                                                                            "-screen", "0", "1600x1000x24", "-nolisten", "tcp" },
                                                 environmentWith ({}), pipeFds[1], displayFdInServer);
        ::close (pipeFds[1]);
        const auto told = server->started() ? readDisplayNumber (pipeFds[0]) : std::string();
        ::close (pipeFds[0]);

        if (told != std::to_string (number))
            return {};

        return server;
    }

    bool hasProperty (Display* display, Window window, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, window, property, 0, 1, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data) != Success)
            return false;

        if (data != nullptr)
            XFree (data);

        return type != None;
    }

    /** Waits until the manager answers a request, or has died.

        openbox announces itself (_NET_SUPPORTING_WM_CHECK on the root) while it starts, before
        its event loop reads the X connection. A request that comes in between, such as the
        MapRequest of a test's first window, lies unread until some later event wakes openbox;
        on a display of our own none comes, and the window is never managed. Under load that
        stretch is long enough for a child test program to start and show its window in it.
        So we ask for a window's frame extents (_NET_REQUEST_FRAME_EXTENTS), which only the
        event loop answers, and ask again until it does: each new request wakes it. */
    bool waitForWindowManager (const std::string& displayName, Spawned& manager)
    {
        auto* display = XOpenDisplay (displayName.c_str());
        if (display == nullptr)
            return false;

        const auto root = DefaultRootWindow (display);
        const auto request = XInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", False);
        const auto extents = XInternAtom (display, "_NET_FRAME_EXTENTS", False);
        const auto probe = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput (display, probe, PropertyChangeMask);

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (120);
        bool answered = false;

        while (! answered && manager.running() && std::chrono::steady_clock::now() < giveUp)
        {
            XEvent ask {};
            ask.xclient.type = ClientMessage;
            ask.xclient.window = probe;
            ask.xclient.message_type = request;
            ask.xclient.format = 32;
            XSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
            XFlush (display);

            // Wakes when the answer (a property change on the probe) comes, else asks again.
            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            ::poll (&connection, 1, 100);

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            answered = hasProperty (display, probe, extents);
        }

        XDestroyWindow (display, probe);
        XCloseDisplay (display);
        return answered;
    }
}

namespace PrivateDisplay
{
    struct Server::Programs
    {
        std::unique_ptr<Spawned> server, windowManager;   // the manager stops first
    };

    int randomDisplayNumber()
    {
        static std::mutex lock;
        static std::mt19937 numbers { std::random_device {}() };
        const std::lock_guard<std::mutex> hold (lock);
        return std::uniform_int_distribution<int> (1000, 29999) (numbers);
    }

    Server::Server (WindowManager manager, const std::function<int()>& nextNumber)
        : programs (std::make_unique<Programs>())
    {
        // A taken number is rare; many in a row mean Xvfb cannot start at all.
        int number = -1;
        for (int attempt = 0; attempt < 20 && programs->server == nullptr; ++attempt)
        {
            number = nextNumber();
            programs->server = startXvfb (number);
        }

        if (programs->server == nullptr)
        {
            problem = "Xvfb did not start on any of 20 display numbers (is the xvfb package installed?)";
            return;
        }

        const auto display = ":" + std::to_string (number);

        // openbox keeps a log under the home folder: the test program's own (see main).
        if (manager == WindowManager::openbox)
        {
            programs->windowManager = std::make_unique<Spawned> (std::vector<std::string> { "openbox", "--sm-disable" },
                                                                 environmentWith ({ { "DISPLAY", display } }));

            if (! programs->windowManager->started() || ! waitForWindowManager (display, *programs->windowManager))
            {
                problem = "openbox did not take the display (is the openbox package installed?)";
                return;
            }
        }

        name = display;
    }

    Server::~Server() = default;

    const std::string& Server::displayName() const noexcept { return name; }
    const std::string& Server::failure() const noexcept { return problem; }

    bool runsHere (WindowManager manager)
    {
        if (std::getenv (childVariable) != nullptr)
            return true;

        const Server server (manager);

        if (server.displayName().empty())
        {
            ADD_FAILURE() << server.failure();
            return false;
        }

        const auto& displayName = server.displayName();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Spawned child ({ "/proc/self/exe", std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name() },
                       environmentWith ({ { "DISPLAY", displayName }, { childVariable, displayName } }));
        const auto status = child.started() ? child.waitForExit() : -1;

        EXPECT_EQ (status, 0) << "the test failed on its own display " << displayName
                              << (manager == WindowManager::openbox ? " under openbox" : "")
                              << " (its output is above)";
        return false;
    }
}
