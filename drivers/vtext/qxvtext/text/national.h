// The national character sets of teletext: the 13 page characters each option replaces, in the
// code of the driver's fonts.
#pragma once

#include "platform/kernel/wintypes.h"

namespace qxvtext {

inline constexpr int kNationalOptions = 7;

// The option of a page: byte 7 of its row 0. Values without a set of their own read as 0.
int NationalOption(const BYTE* page);
// `b` as option `option` shows it: one of # $ @ [ \ ] ^ _ ` { | } ~ is replaced, any other byte
// kept.
BYTE NationalChar(int option, BYTE b);

}  // namespace qxvtext
