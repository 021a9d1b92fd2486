// The simulated VXK.DLL's side for tests: the state of its module and hardware handle, the
// streams it passed to the teletext chip, and entries made to fail.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv::outside {

struct VxkStream {
  bool write = false;
  BYTE sub_address = 0;      // reads: 0x7C data, 0x7D status
  std::vector<BYTE> bytes;   // written, or read back
  int result = 0;
};

struct VxkState {
  bool module_open = false;
  WORD handle = 0;       // open hardware handle, 0 none
  bool grabbed = false;
  int module_opens = 0;  // VXK_OpenModule calls that succeeded
  int module_closes = 0;
};

class ORV_API VxkControl {
public:
  // Forgets state, log and failures.
  void Reset();
  // The entry (its name as exported, "VXK_GRABHW") answers failure from now on.
  void Fail(const std::string& entry);
  bool Failing(const std::string& entry) const;
  VxkState state() const;
  void SetState(const VxkState& state);
  // Keeps the latest kLogLimit streams.
  void Log(VxkStream stream);
  std::vector<VxkStream> Streams() const;
  // Only what was written, each stream as its bytes.
  std::vector<std::vector<BYTE>> Written() const;
  void ClearStreams();
  // `hook` runs before each stream is written (none: nothing).
  void OnWrite(std::function<void()> hook);
  void RunWriteHook();

  static constexpr std::size_t kLogLimit = 4096;

private:
  mutable std::mutex mutex_;
  VxkState state_;
  std::set<std::string> failing_;
  std::deque<VxkStream> streams_;
  std::function<void()> write_hook_;
};

ORV_API VxkControl& TheVxk();

}  // namespace orv::outside
