// Filling TAPI's variable-size records: a fixed part, then strings placed after it while they
// fit into dwTotalSize. dwNeededSize always tells the whole size.
#pragma once

#include <cstring>
#include <string>

#include "platform/kernel/wintypes.h"

namespace orv::tapi {

template <class Record>
class VarRecord {
public:
  // The caller's total size is kept; everything else of the fixed part is cleared.
  explicit VarRecord(Record* record) : record_(record) {
    const DWORD total = record->dwTotalSize;
    std::memset(record, 0, sizeof(Record));
    record->dwTotalSize = total;
    record->dwNeededSize = sizeof(Record);
    record->dwUsedSize = sizeof(Record);
  }

  // Places the text (with its terminating zero) and sets its size and offset fields, or only
  // counts it in dwNeededSize when it does not fit.
  void Append(const std::string& text, DWORD Record::*size, DWORD Record::*offset) {
    const auto length = static_cast<DWORD>(text.size() + 1);
    const DWORD at = record_->dwNeededSize;
    record_->dwNeededSize += length;
    if (at + length > record_->dwTotalSize) return;
    std::memcpy(reinterpret_cast<char*>(record_) + at, text.c_str(), length);
    record_->*size = length;
    record_->*offset = at;
    record_->dwUsedSize = at + length;
  }

  // Raw bytes of a sub-record, as Append; answers where they went, or 0 when they did not fit.
  DWORD AppendBytes(const void* bytes, DWORD length) {
    const DWORD at = record_->dwNeededSize;
    record_->dwNeededSize += length;
    if (at + length > record_->dwTotalSize) return 0;
    std::memcpy(reinterpret_cast<char*>(record_) + at, bytes, length);
    record_->dwUsedSize = at + length;
    return at;
  }

  Record* operator->() { return record_; }

private:
  Record* record_;
};

}  // namespace orv::tapi
