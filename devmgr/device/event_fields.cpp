/*
 * Keeps reads of driver event records within the size each record states for itself, and widens
 * 16-bit values with their sign.
 */
#include "devmgr/device/event_fields.h"

#include <cstdint>
#include <cstring>

namespace orv::devmgr {

namespace {

constexpr char kNoText[] = "";

std::size_t RecordSize(const QXEVENT* lpEvent) {
  return std::size_t{lpEvent->nSize} + lpEvent->nExtraSize;
}

}  // namespace

bool EventHolds(const QXEVENT* lpEvent, std::size_t bytes) {
  return lpEvent != nullptr && RecordSize(lpEvent) >= bytes;
}

const char* EventText(const QXEVENT* lpEvent, WORD offset) {
  if (lpEvent == nullptr) return kNoText;
  const std::size_t size = RecordSize(lpEvent);
  if (offset >= size) return kNoText;
  const char* text = reinterpret_cast<const char*>(lpEvent) + offset;
  // The search covers only what is left of the record: with size 20 and offset 16, a NUL must lie
  // in bytes 16 to 19.
  if (std::memchr(text, '\0', size - offset) == nullptr) return kNoText;
  return text;
}

// 0xFFFF becomes 0xFFFFFFFF, while 0x7FFF stays 0x7FFF.
DWORD SignExtended(WORD value) {
  return static_cast<DWORD>(static_cast<LONG>(static_cast<std::int16_t>(value)));
}

}  // namespace orv::devmgr
