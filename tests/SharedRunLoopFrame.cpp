/*
 * Acts as the one IPlugFrame and Linux::IRunLoop that a host hands every plug-in view. Handler and
 * timer registrations are kept in two vectors, and window resizers in a map keyed by view.
 * dispatch polls every registered descriptor for up to the wait left before the nearest timer,
 * calls the handlers of the readable ones, then fires the timers that are due. resizeView calls
 * the host's resizer for that view before telling the view its new size.
 */
#include "SharedRunLoopFrame.h"

#include <algorithm>

#include <poll.h>

using namespace Steinberg;

std::set<int> SharedRunLoopFrame::registeredDescriptors() const
{
    std::set<int> result;
    for (const auto& entry : eventHandlers)
        result.insert (entry.fd);
    return result;
}

void SharedRunLoopFrame::dispatch (std::chrono::milliseconds longest)
{
    const auto now = std::chrono::steady_clock::now();
    // The wait is the smallest of longest and each timer's time left, clamped at zero. With
    // longest 100 ms and a timer due in 30 ms, poll waits 30 ms; an overdue timer makes it return
    // at once.
    auto wait = longest;
    for (const auto& timer : timers)
        wait = std::min (wait, std::max (std::chrono::milliseconds (0),
                                         std::chrono::duration_cast<std::chrono::milliseconds> (timer.due - now)));

    std::vector<pollfd> watched;
    // Going through a set, a descriptor shared by two handlers is polled only once; the loop below
    // still calls each handler registered on it.
    for (const auto fd : registeredDescriptors())
        watched.push_back ({ fd, POLLIN, 0 });

    if (::poll (watched.data(), (nfds_t) watched.size(), (int) wait.count()) > 0)
    {
        // A handler may register or unregister others: call only those still registered.
        const auto registered = eventHandlers;
        for (const auto& descriptor : watched)
            if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                for (const auto& entry : registered)
                    if (entry.fd == descriptor.fd && isRegistered (entry))
                        entry.handler->onFDIsSet (entry.fd);
    }

    // This works on a copy because onTimer may register or unregister timers. Each callback is
    // still checked against the live list.
    const auto due = timers;
    for (const auto& timer : due)
    {
        if (timer.due > std::chrono::steady_clock::now() || ! isRegistered (timer.handler))
            continue;

        // Rescheduling from now, and before the call, gives a late timer one firing rather than a
        // burst. If a handler is registered twice, both entries move, so its second copy finds
        // itself not yet due and it fires once per dispatch.
        for (auto& kept : timers)
            if (kept.handler == timer.handler)
                kept.due = std::chrono::steady_clock::now() + kept.interval;

        timer.handler->onTimer();
    }
}

bool SharedRunLoopFrame::isRegistered (const EventHandler& wanted) const
{
    // The handler and the descriptor must both match, so a handler is not called for a descriptor
    // it was taken off.
    return std::any_of (eventHandlers.begin(), eventHandlers.end(), [&] (const EventHandler& entry)
                        { return entry.handler == wanted.handler && entry.fd == wanted.fd; });
}

bool SharedRunLoopFrame::isRegistered (Linux::ITimerHandler* handler) const
{
    return std::any_of (timers.begin(), timers.end(), [&] (const Timer& timer) { return timer.handler == handler; });
}

//==============================================================================
tresult PLUGIN_API SharedRunLoopFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;

    const auto resizer = windowResizers.find (view);
    if (resizer != windowResizers.end())
        resizer->second (newSize->getWidth(), newSize->getHeight());
    // A view with no resizer still gets onSize.
    return view->onSize (newSize);
}

void SharedRunLoopFrame::setWindowResizer (IPlugView* view, std::function<void (int, int)> resizeWindow)
{
    windowResizers[view] = std::move (resizeWindow);
}

void SharedRunLoopFrame::forgetView (IPlugView* view)
{
    windowResizers.erase (view);
}

tresult PLUGIN_API SharedRunLoopFrame::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    // Duplicates are kept and the descriptor is not checked.
    eventHandlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API SharedRunLoopFrame::unregisterEventHandler (Linux::IEventHandler* handler)
{
    const auto before = eventHandlers.size();
    // This removes every descriptor of that handler. It returns kInvalidArgument only when the
    // handler had none.
    eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(),
                                         [&] (const EventHandler& entry) { return entry.handler == handler; }),
                         eventHandlers.end());
    return eventHandlers.size() < before ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SharedRunLoopFrame::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    // The first firing comes one interval after registration.
    const std::chrono::milliseconds interval ((long long) milliseconds);
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API SharedRunLoopFrame::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto before = timers.size();
    timers.erase (std::remove_if (timers.begin(), timers.end(), [&] (const Timer& timer) { return timer.handler == handler; }),
                  timers.end());
    return timers.size() < before ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API SharedRunLoopFrame::queryInterface (const TUID interfaceId, void** object)
{
    // FUnknown and IPlugFrame answer with the IPlugFrame base. addRef below is the header's no-op
    // that returns 1.
    if (FUnknownPrivate::iidEqual (interfaceId, FUnknown_iid) || FUnknownPrivate::iidEqual (interfaceId, IPlugFrame_iid))
        *object = static_cast<IPlugFrame*> (this);
    else if (FUnknownPrivate::iidEqual (interfaceId, Linux::IRunLoop_iid))
        *object = static_cast<Linux::IRunLoop*> (this);
    else
    {
        *object = nullptr;
        return kNoInterface;
    }

    addRef();
    return kResultOk;
}
