// The scan loop of the track, station and file scans: function 9 with a null record asks for the
// size of one record, with a record it delivers the first, and function 10 delivers the next ones
// until it answers nonzero (the end 2, an abort 9). Each scan brings its own form of function 9
// (with or without a path), its traces and what it does with each record.
#pragma once

#include <cstddef>
#include <functional>

#include "devmgr/dev_obj/record_memory.h"
#include "devmgr/qxdrv.h"

namespace orv::devmgr {

enum class ScanStart {
  kScanned,      // the first record came; the next ones followed while the driver had them
  kNoFunction,   // the driver lists no function 9: nothing scanned
  kSizeRefused,  // function 9 answered a size that does not hold the record (0 included)
  kFirstFailed,  // no first record: no memory for it, function 9 failed, or it was not taken
};

struct ScanOutcome {
  ScanStart start = ScanStart::kNoFunction;
  // kSizeRefused: the size answered; kFirstFailed: the first call's answer, 2 without a block or
  // when the record was not taken; kScanned: the answer that ended the loop (QX_ERROR_NOTSUPPORTED
  // without function 10, 2 without a block, 0 when a record was not taken).
  WORD result = QX_ERROR_NOTSUPPORTED;
};

template <class Record>
struct ScanSteps {
  // Function 9 in the scan's form: with null it answers the size of one record, with a record it
  // fills the first one.
  std::function<WORD(Record* record)> first;
  // Owns each delivered record from then on, whatever it answers; false ends the scan.
  std::function<bool(Record* record, WORD size, bool first)> take;
  // Just before each call of function 10; may be empty.
  std::function<void()> beforeNext;
  // Bytes the first record's block gets beyond the size the driver answered.
  std::size_t firstSpare = 0;
};

// The trace lines of the CD and file scans, each "Dev-Mgr: <tag>::<step>\n"; a null tag writes
// none.
class ScanTrace {
public:
  explicit ScanTrace(const char* tag) : m_tag(tag) {}
  void Line(const char* step) const;

  // Function 9 as `call` makes it, with "ScanFirst():Size %d" after the size and
  // "ScanFirst():Start" and "ScanFirst():End" around the first record. Used while this lives.
  template <class Record, class Call>
  std::function<WORD(Record*)> First(Call call) const {
    return [this, call](Record* record) -> WORD {
      if (record == nullptr) {
        const WORD size = call(nullptr);
        Size(size);
        return size;
      }
      Line("ScanFirst():Start");
      const WORD result = call(record);
      Line("ScanFirst():End");
      return result;
    };
  }

private:
  void Size(WORD size) const;

  const char* m_tag;
};

// Runs the loop on the driver's descriptor and device record. The functions are looked up at
// every call; every block comes from AllocRecord and a record nobody took is freed.
template <class Record>
ScanOutcome ScanRecords(const QXDESC* desc, QXDEVICE* dev, const ScanSteps<Record>& steps) {
  if (QxFindFunction(desc, QX_FN_SCANFIRST) == nullptr) {
    return {ScanStart::kNoFunction, QX_ERROR_NOTSUPPORTED};
  }
  // A record that does not even hold the head the scan reads would be read past its end.
  const WORD size = steps.first(nullptr);
  if (size < sizeof(Record)) return {ScanStart::kSizeRefused, size};

  Record* buffer = AllocRecordAs<Record>(std::size_t{size} + steps.firstSpare);
  if (buffer == nullptr) return {ScanStart::kFirstFailed, QX_ERROR_FAILED};
  WORD result = steps.first(buffer);
  if (result != QX_OK) {
    FreeRecord(buffer);
    return {ScanStart::kFirstFailed, result};
  }
  if (!steps.take(buffer, size, true)) return {ScanStart::kFirstFailed, QX_ERROR_FAILED};

  if (QxFindFunction(desc, QX_FN_SCANNEXT) == nullptr) {
    return {ScanStart::kScanned, QX_ERROR_NOTSUPPORTED};
  }
  for (;;) {
    buffer = AllocRecordAs<Record>(size);
    if (buffer == nullptr) return {ScanStart::kScanned, QX_ERROR_FAILED};
    if (steps.beforeNext) steps.beforeNext();
    result = QxScanNext(desc, dev, buffer);
    if (result != QX_OK) {
      FreeRecord(buffer);
      return {ScanStart::kScanned, result};
    }
    if (!steps.take(buffer, size, false)) return {ScanStart::kScanned, QX_OK};
  }
}

}  // namespace orv::devmgr
