// The actor library's own module, whose resources hold every face, the palette bitmap 155 and
// the drag cursor.
#pragma once

#include "platform/kernel/wintypes.h"

namespace orv::actor {

// The library's instance, known from its LibMain on; 0 before.
ORV_API HINSTANCE LibraryInstance();

}  // namespace orv::actor
