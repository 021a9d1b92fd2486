// One-shot calls at a time on the session clock, made by the message loop of the task that asked
// (a task timer), as the sound devices' completion notices are.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

namespace orv::mm {

using DueCallId = UINT;

// Calls `call` once, after `milliseconds`; 0 when no timer was left.
DueCallId CallWhenDue(DWORD milliseconds, std::function<void()> call);
void CancelDueCall(DueCallId id);

}  // namespace orv::mm
