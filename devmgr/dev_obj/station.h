// CStation: a TV or radio station (or a video input of the TV board) in a station list, with the
// QXSTATION record its driver filled. The record is owned (from AllocRecord) and freed by the
// destructor.
#pragma once

#include <cstddef>
#include <limits>

#include "devmgr/dev_obj/lst_item.h"
#include "devmgr/qxrecords.h"

class ORV_API CStation : public CLstItem {
  DECLARE_DYNAMIC(CStation)
public:
  // No record, empty name.
  CStation() = default;
  // Takes the record over (it may be null). The name is the text at oStationName for flags 0, 1
  // and 2 ("Empty" for flags 1 with an empty text), "Invalid" for other flags. `nBytes` is the
  // size of the block the record lives in when the caller knows it: the record is taken to end at
  // the smaller of that and nSize + nExtraSize, and nothing past that end is read. A name offset
  // outside the record gives "Invalid" as well.
  explicit CStation(QXSTATION* lpStation,
                    std::size_t nBytes = std::numeric_limits<std::size_t>::max());
  ~CStation() override;
  CStation(const CStation&) = delete;
  CStation& operator=(const CStation&) = delete;

  // Replaces the record pointer. The old record is not freed: the caller takes it back (passing
  // the record GETSTATION answered, after changing it, is the usual call).
  void SETSTATION(QXSTATION* lpStation);
  QXSTATION* GETSTATION() const { return m_lpStation; }
  // The bytes of the record that may be read and stored: nSize + nExtraSize, or less when the
  // block it was given in was shorter; 0 without a record.
  std::size_t GetRecordSize() const;

  DWORD GETFREQUENCY() const;
  DWORD GETFINETUNE() const;
  // Stores the low 16 bits in nTuning.
  void SETFINETUNE(DWORD dwTuning);

  int SETNAME(const char* lpszName);
  const char* GETNAME() const { return m_strName; }

  // A video input of the TV board: flags equal QX_STATION_SOURCE.
  BOOL ISSOURCE() const;

private:
  // A record whose block holds at least its fixed part: the fields may be read.
  bool HasFixedPart() const;

  QXSTATION* m_lpStation = nullptr;
  std::size_t m_nBlockBytes = 0;  // the block the record was given in, as far as known
  CString m_strName;
};
