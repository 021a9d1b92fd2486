// The actor's settings in the configuration store, under \users\default\orv\shell: the element
// text and edit colours and the auto-hide time. A missing item, or one of another type, gives
// the default.
#pragma once

#include "platform/user/wintypes_user.h"

namespace orv::actor {

inline constexpr char kSelColorKey[] = "\\users\\default\\orv\\shell\\selcolor";
inline constexpr char kSelColorHiKey[] = "\\users\\default\\orv\\shell\\selcolorhi";
inline constexpr char kEditFgColorKey[] = "\\users\\default\\orv\\shell\\editfgcolor";
inline constexpr char kEditBkColorKey[] = "\\users\\default\\orv\\shell\\editbkcolor";
inline constexpr char kActorHideKey[] = "\\users\\default\\orv\\shell\\actorhide";

inline constexpr WORD kDefaultHideTime = 20000;

// A double-word item.
COLORREF ReadColour(const char* path, COLORREF fallback);
// actorhide, a word in tenths of a second, in milliseconds: at most 65535; a stored 0 (which
// would be a timer firing at every tick) counts as missing.
WORD ReadHideTime();

}  // namespace orv::actor
