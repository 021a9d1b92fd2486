// Multimedia timers on the session clock. Event callbacks run on the timers' service thread, as
// interrupt-time code: they may use only the calls that are safe there (PostMessage,
// timeGetTime, MCI notification). On virtual time they run when the clock is advanced, before
// Advance returns; an event that fell due several times meanwhile runs that many times.
#pragma once

#include "platform/kernel/wintypes.h"

using LPTIMECALLBACK = void(CALLBACK*)(UINT id, UINT msg, DWORD_PTR user, DWORD dw1, DWORD dw2);

inline constexpr UINT TIMERR_NOERROR = 0;
inline constexpr UINT TIMERR_NOCANDO = 97;
inline constexpr UINT TIMERR_STRUCT = 129;
inline constexpr UINT TIME_ONESHOT = 0;
inline constexpr UINT TIME_PERIODIC = 1;

struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};

// Milliseconds of the session clock.
ORV_API DWORD WINAPI timeGetTime();
ORV_API UINT WINAPI timeGetDevCaps(TIMECAPS* caps, UINT size);
// Calls `proc` after `delay` ms (and every `delay` ms with TIME_PERIODIC) on the service thread;
// the event's id, or 0 for a delay outside the device's periods or a missing procedure.
ORV_API UINT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
// Ends an event. Once it returns, the event's procedure no longer runs (called from another
// thread, it waits for a callback of this event that is running).
ORV_API UINT WINAPI timeKillEvent(UINT id);
ORV_API UINT WINAPI timeBeginPeriod(UINT period);
ORV_API UINT WINAPI timeEndPeriod(UINT period);

namespace orv::mm {
// For tests: from now on timeBeginPeriod answers TIMERR_NOCANDO (`period`) and timeSetEvent
// answers 0 (`event`), as a machine whose timer is taken would. RefuseTimers(false, false) ends it.
ORV_API void RefuseTimers(bool period, bool event);
}  // namespace orv::mm
