/*
 * Reads a station's name out of its driver record once, at construction, and serves the other
 * values from the record itself. The name is a separate copy, so SETNAME and SETSTATION do not
 * affect each other. Field access first asks HasFixedPart, which makes a missing or short record
 * answer 0 or FALSE.
 */
#include "devmgr/dev_obj/station.h"

#include <algorithm>
#include <cstring>

#include "devmgr/dev_obj/record_memory.h"

IMPLEMENT_DYNAMIC(CStation, CLstItem)

namespace {

constexpr char kEmptyName[] = "Empty";
constexpr char kInvalidName[] = "Invalid";

}  // namespace

CStation::CStation(QXSTATION* lpStation, std::size_t nBytes)
    : m_lpStation(lpStation), m_nBlockBytes(nBytes) {
  if (m_lpStation == nullptr) return;
  // The check comes first, so wFlags is read only from a record that passed it.
  if (QxCheckStation(m_lpStation, m_nBlockBytes, false) != QxStationFault::kNone ||
      m_lpStation->wFlags > QX_STATION_SOURCE) {
    m_strName = kInvalidName;
    return;
  }
  std::size_t size = GetRecordSize();
  const char* text = reinterpret_cast<const char*>(m_lpStation) + m_lpStation->oStationName;
  // The text may lack a terminator; the search ends with the record.
  std::size_t length = strnlen(text, size - m_lpStation->oStationName);
  m_strName = CString(text, static_cast<int>(length));
  if (m_lpStation->wFlags == QX_STATION_NAME && m_strName.IsEmpty()) m_strName = kEmptyName;
}

CStation::~CStation() { FreeRecord(m_lpStation); }

// A different record comes without a block size, so only its own size fields limit it from then
// on.
void CStation::SETSTATION(QXSTATION* lpStation) {
  // The same record back keeps what is known of its block.
  if (lpStation != m_lpStation) m_nBlockBytes = std::numeric_limits<std::size_t>::max();
  m_lpStation = lpStation;
}

bool CStation::HasFixedPart() const {
  return m_lpStation != nullptr && m_nBlockBytes >= sizeof(QXSTATION);
}

std::size_t CStation::GetRecordSize() const {
  // The block must hold two words before QxRecordSize may look at the record.
  if (m_lpStation == nullptr || m_nBlockBytes < 2 * sizeof(WORD)) return 0;
  return std::min(QxRecordSize(*m_lpStation), m_nBlockBytes);
}

DWORD CStation::GETFREQUENCY() const {
  if (!HasFixedPart()) return 0;
  return m_lpStation->dFrequency;
}

DWORD CStation::GETFINETUNE() const {
  if (!HasFixedPart()) return 0;
  return m_lpStation->nTuning;
}

void CStation::SETFINETUNE(DWORD dwTuning) {
  if (!HasFixedPart()) return;
  // 0x12345 is stored as 0x2345.
  m_lpStation->nTuning = static_cast<WORD>(dwTuning & 0xFFFF);
}

int CStation::SETNAME(const char* lpszName) {
  m_strName = lpszName;
  return 0;
}

BOOL CStation::ISSOURCE() const {
  if (!HasFixedPart()) return FALSE;
  return m_lpStation->wFlags == QX_STATION_SOURCE;
}
