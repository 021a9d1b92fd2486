// Fonts as GDI objects (text.cpp).
#pragma once

#include "platform/gdi/objects.h"

namespace orv::gdi {

// The stock font GetStockObject answers for SYSTEM_FONT, ANSI_VAR_FONT and the other font ids:
// made once per session by the stock objects (they free it).
ORV_API HFONT CreateStockFont(int which);
// The font a DC draws with: its selected font, else the system font.
ORV_API Font& FontOf(HDC dc);

}  // namespace orv::gdi
