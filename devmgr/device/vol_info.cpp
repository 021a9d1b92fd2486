/*
 * Keeps the volume record in a zeroed buffer of its own and reads it only as far as the driver's
 * byte count reaches. NewVolInfo replaces the buffer and sets that count, the driver fills the
 * record through the returned pointer, and the getters ask Holds about a field before they read
 * it. A title or artist is answered as a pointer into the buffer, or into a member copy when it
 * has no NUL within its bounds, so a new record invalidates texts answered earlier.
 */
#include "devmgr/device/vol_info.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/classlib/winapp.h"

IMPLEMENT_DYNAMIC(CVolInfo, CObject)

namespace {

constexpr char kNoText[] = "";

}  // namespace

CVolInfo::~CVolInfo() = default;

QXVOLINFO* CVolInfo::NewVolInfo(std::size_t nBytes) {
  // Cleared before the allocation, so that when it fails the getters find no record instead of a
  // pointer into the freed buffer.
  m_lpVolInfo = nullptr;
  m_nBytes = 0;
  // At least the whole record, so that every field has storage; the driver's part stays nBytes.
  const std::size_t allocated = std::max(nBytes, sizeof(QXVOLINFO));
  m_storage.reset(new (std::nothrow) BYTE[allocated]());
  if (!m_storage) return nullptr;
  m_lpVolInfo = reinterpret_cast<QXVOLINFO*>(m_storage.get());
  m_nBytes = nBytes;
  return m_lpVolInfo;
}

bool CVolInfo::Holds(std::size_t offset, std::size_t width) const {
  // A field only partly inside counts as absent: if the driver gave 14 bytes, the 4-byte total
  // time at offset 12 would need 16 and reads as zero.
  return m_lpVolInfo != nullptr && offset + width <= m_nBytes;
}

WORD CVolInfo::GetDiscType() const {
  return Holds(offsetof(QXVOLINFO, wDiscType), sizeof(WORD)) ? m_lpVolInfo->wDiscType : WORD{0};
}

WORD CVolInfo::GetNumberTracks() const {
  if (GetDiscType() == 0 || !Holds(offsetof(QXVOLINFO, nTracks), sizeof(WORD))) return 0;
  return m_lpVolInfo->nTracks;
}

const char* CVolInfo::GetTitle() {
  if (GetDiscType() == 0) return nullptr;
  if (!Holds(offsetof(QXVOLINFO, oTitle), sizeof(WORD))) return kNoText;
  return Text(m_lpVolInfo->oTitle, m_szTitle);
}

const char* CVolInfo::GetArtist() {
  if (GetDiscType() == 0) return nullptr;
  if (!Holds(offsetof(QXVOLINFO, oArtist), sizeof(WORD))) return kNoText;
  return Text(m_lpVolInfo->oArtist, m_szArtist);
}

const char* CVolInfo::Text(WORD offset, char (&copy)[kMaxText + 1]) {
  // Also keeps the subtraction below from wrapping. With 60 bytes and offset 40 the room is 20, so
  // a text without a NUL there is copied as 20 characters plus a terminator.
  if (offset >= m_nBytes) return kNoText;
  const char* text = reinterpret_cast<const char*>(m_storage.get()) + offset;
  // The text's field, or what of it the driver's record holds.
  const std::size_t room = std::min(m_nBytes - offset, kMaxText);
  if (std::memchr(text, '\0', room) != nullptr) return text;
  // Padded to the end of its field without a NUL (or cut by the record's end): the field's
  // characters, terminated here.
  std::memcpy(copy, text, room);
  copy[room] = '\0';
  return copy;
}

void CVolInfo::GetTotalTime(QXTHMS* lpTime) const {
  if (m_lpVolInfo == nullptr) {
    TRACE("*** ERR CVolInfo::GetTotalTime: m_pVolInfo == NULL!!!!\n");
    return;
  }
  if (lpTime == nullptr) return;
  *lpTime = Holds(offsetof(QXVOLINFO, totalTime), sizeof(QXTHMS)) ? m_lpVolInfo->totalTime
                                                                    : QXTHMS{};
}

WORD CVolInfo::GetDriveLetter() const {
  return Holds(offsetof(QXVOLINFO, wDriveLetter), sizeof(WORD)) ? m_lpVolInfo->wDriveLetter
                                                                 : WORD{0};
}

DWORD CVolInfo::GetDiscId() const {
  return Holds(offsetof(QXVOLINFO, dwDiscId), sizeof(DWORD)) ? m_lpVolInfo->dwDiscId : DWORD{0};
}
