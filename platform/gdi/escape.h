// The screen DC's escapes: the display stand-ins answer them through one hook.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

namespace orv::gdi {

// Takes the escape code, the input's size and bytes and the caller's output buffer; answers what
// Escape returns. QUERYESCSUPPORT comes here too, with the asked code as its input. An empty
// function removes the hook.
using EscapeHook = std::function<int(int code, int in_size, const void* in, void* out)>;
ORV_API void SetEscapeHook(EscapeHook hook);

}  // namespace orv::gdi
