// The 16-bit handles of the multimedia devices and files: a table from handle to its state.
#pragma once

#include <map>

#include "platform/kernel/wintypes.h"

namespace orv::mm {

template <class State>
class HandleMap {
public:
  State* Find(WORD handle) {
    auto found = entries_.find(handle);
    return found != entries_.end() ? &found->second : nullptr;
  }
  // Adds the state under a handle no entry uses, never 0.
  WORD Add(State state) {
    while (next_ == 0 || entries_.count(next_) != 0) ++next_;
    WORD handle = next_++;
    entries_.emplace(handle, std::move(state));
    return handle;
  }
  void Remove(WORD handle) { entries_.erase(handle); }

private:
  std::map<WORD, State> entries_;
  WORD next_ = 1;
};

}  // namespace orv::mm
