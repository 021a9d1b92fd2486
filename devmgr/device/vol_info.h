// CVolInfo: the volume information (QXVOLINFO) the generic CD driver gave last: disc type, number
// of tracks, title, artist, total time, drive letter and disc id. It owns the record.
//
// The driver fills as many bytes as it answered for the record's size; nothing beyond them is
// read. A field the driver's record does not reach reads as 0, and the title and artist are each
// bounded by their 49-character field: a text that fills it without a NUL is answered whole.
#pragma once

#include <cstddef>
#include <memory>

#include "devmgr/qxrecords.h"
#include "platform/classlib/afx.h"

class ORV_API CVolInfo : public CObject {
  DECLARE_DYNAMIC(CVolInfo)
public:
  // The longest title or artist answered: a whole field.
  static constexpr std::size_t kMaxText = sizeof(QXVOLINFO::szTitle);

  CVolInfo() = default;
  ~CVolInfo() override;
  CVolInfo(const CVolInfo&) = delete;
  CVolInfo& operator=(const CVolInfo&) = delete;

  // Frees the record held so far and makes a new one for the driver to fill: zero-filled (disc
  // type 0), `nBytes` bytes of it the driver's. Null when there is no memory (the old one is
  // gone then too).
  QXVOLINFO* NewVolInfo(std::size_t nBytes);
  // The record, null before the first.
  QXVOLINFO* GetVolInfo() const { return m_lpVolInfo; }

  // 0 without a record.
  WORD GetDiscType() const;
  // Number of tracks, title and artist: 0 (a null title and artist) without a record or for disc
  // type 0. A text whose offset lies outside the record is empty; one runs to its NUL, to the
  // end of its field (kMaxText characters from its offset) or to the end of the record,
  // whichever comes first.
  WORD GetNumberTracks() const;
  const char* GetTitle();
  const char* GetArtist();
  // The four bytes at offset 12; without a record a trace line and nothing copied.
  void GetTotalTime(QXTHMS* lpTime) const;
  WORD GetDriveLetter() const;
  DWORD GetDiscId() const;

private:
  // Whether the driver's part of the record holds the field at `offset`, `width` bytes wide.
  bool Holds(std::size_t offset, std::size_t width) const;
  // The text at the offset, bounded as described above; `copy` holds a text that had to be cut.
  const char* Text(WORD offset, char (&copy)[kMaxText + 1]);

  QXVOLINFO* m_lpVolInfo = nullptr;
  std::size_t m_nBytes = 0;  // the driver's part
  std::unique_ptr<BYTE[]> m_storage;
  char m_szTitle[kMaxText + 1] = {};
  char m_szArtist[kMaxText + 1] = {};
};
