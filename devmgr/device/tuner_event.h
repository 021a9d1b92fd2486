// Reading the event records of the TV, radio and teletext drivers within their bounds. A record
// ends at nSize + nExtraSize; a text it carries is addressed by its offset from the record's
// start and must end, with its NUL, before that.
#pragma once

#include <cstddef>

#include "devmgr/qxdrv.h"

namespace orv::devmgr {

// Whether the record reaches at least `bytes` bytes (its fields up to there may be read).
bool EventHolds(const QXEVENT* lpEvent, std::size_t bytes);

// The text at the offset, or an empty text when it does not lie, terminated, inside the record.
const char* EventText(const QXEVENT* lpEvent, WORD offset);

}  // namespace orv::devmgr
