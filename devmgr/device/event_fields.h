// Reading the event records of the drivers within their bounds. A record ends at nSize +
// nExtraSize; a field is read only when the record reaches its end, and a text it carries is
// addressed by its offset from the record's start and must end, with its NUL, before that.
#pragma once

#include <cstddef>

#include "devmgr/qxdrv.h"

namespace orv::devmgr {

// Whether the record reaches at least `bytes` bytes (its fields up to there may be read).
bool EventHolds(const QXEVENT* lpEvent, std::size_t bytes);

// Whether the record, read as a Record, reaches the end of the field: EventReaches(lpEvent,
// &QXTVEVENT::wValue).
template <class Record, class Field>
bool EventReaches(const QXEVENT* lpEvent, Field Record::*field) {
  // The field's end, measured on a record of our own (offsetof takes no member pointer).
  const Record probe{};
  const auto* start = reinterpret_cast<const unsigned char*>(&probe);
  const auto* end = reinterpret_cast<const unsigned char*>(&(probe.*field)) + sizeof(Field);
  return EventHolds(lpEvent, static_cast<std::size_t>(end - start));
}

// The text at the offset, or an empty text when it does not lie, terminated, inside the record.
const char* EventText(const QXEVENT* lpEvent, WORD offset);

// A 16-bit value as a module reads it: sign-extended to 32 bits.
DWORD SignExtended(WORD value);

}  // namespace orv::devmgr
