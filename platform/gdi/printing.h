// The printer DCs (printing.cpp), as the DC calls see them.
#pragma once

#include <optional>

#include "platform/kernel/wintypes.h"

namespace orv::gdi {

// A printer DC's answer to GetDeviceCaps; none for other DCs and indexes.
std::optional<int> PrinterCaps(HDC dc, int index);
// DeleteDC of a printer DC: its page goes too.
void ForgetPrinterDC(HDC dc);

}  // namespace orv::gdi
