#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <vector>

/** What a host such as Ardour hands every plug-in view it shows: one and the same IPlugFrame,
    which is also the host's Linux::IRunLoop. It keeps what the plug-ins register with the
    loop and serves it as the host's own loop would: a registered handler is called when its
    file descriptor becomes readable, a registered timer when it is due, and nothing else. */
class SharedRunLoopFrame final : public Steinberg::IPlugFrame,
                                 public Steinberg::Linux::IRunLoop
{
public:
    SharedRunLoopFrame() = default;

    /** The descriptors some handler is registered for. */
    std::set<int> registeredDescriptors() const;

    /** Waits up to this long for a registered descriptor to become readable or a timer to
        fall due, and calls their handlers. */
    void dispatch (std::chrono::milliseconds longest);

    /** How the host resizes the window it shows a view in, when the view asks for a new size;
        the view is told its new size afterwards. */
    void setWindowResizer (Steinberg::IPlugView* view, std::function<void (int width, int height)> resizeWindow);
    void forgetView (Steinberg::IPlugView* view);

    //==============================================================================
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    // The frame lives on the test's stack and outlasts every view given it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct EventHandler
    {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    bool isRegistered (const EventHandler&) const;
    bool isRegistered (Steinberg::Linux::ITimerHandler*) const;

    std::map<Steinberg::IPlugView*, std::function<void (int, int)>> windowResizers;
    std::vector<EventHandler> eventHandlers;
    std::vector<Timer> timers;

    SharedRunLoopFrame (const SharedRunLoopFrame&) = delete;
    SharedRunLoopFrame& operator= (const SharedRunLoopFrame&) = delete;
};
