// The session's handle space: every handle kind draws its 16-bit values from one table, so a
// value names at most one object and a handle of the wrong kind is recognised as invalid.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/wintypes.h"

namespace orv {

enum class HandleType : BYTE {
  Free = 0, Module, Task, Global, Window, Menu, Dc, Bitmap, Brush, Pen, Font, Palette, Region,
  Icon, Cursor, Resource, File, WindowPositions,
};

class ORV_API HandleSpace {
public:
  HandleSpace();

  // 0 when every value is taken.
  WORD Allocate(HandleType type, void* object);
  void Release(WORD value);
  HandleType TypeOf(WORD value) const;
  void* Lookup(WORD value, HandleType type) const;
  template <class T>
  T* Get(WORD value, HandleType type) const { return static_cast<T*>(Lookup(value, type)); }
  std::size_t Count(HandleType type) const;

private:
  struct Slot {
    HandleType type = HandleType::Free;
    void* object = nullptr;
  };
  std::vector<Slot> slots_;
  WORD next_;  // values are handed out cyclically, so a closed handle is not reused at once
  std::size_t used_ = 0;
};

}  // namespace orv
