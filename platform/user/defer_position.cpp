// Several window positions set at once: BeginDeferWindowPos gathers them, EndDeferWindowPos
// applies them in the order given.
#include <memory>
#include <vector>

#include "platform/kernel/session.h"
#include "platform/user/window_manager.h"

namespace {

// Collects window positions under a handle in the session's handle table and applies them
// together. Begin allocates the list, DeferWindowPos appends to it, and EndDeferWindowPos takes
// the entries out, frees the handle and calls SetWindowPos for each. A handle with no list makes
// the later calls fail, so callers carry on with the handle DeferWindowPos returns.
struct DeferredPositions {
  std::vector<WINDOWPOS> positions;
};

DeferredPositions* Find(HDWP handle) {
  return orv::Session::Get().handles().Get<DeferredPositions>(handle.value(),
                                                              orv::HandleType::WindowPositions);
}

// Drops the list and its handle.
void Discard(HDWP handle) {
  // Looked up before Release, since the handle is what leads to the list.
  std::unique_ptr<DeferredPositions> owned(Find(handle));
  orv::Session::Get().handles().Release(handle.value());
}

}  // namespace

HDWP WINAPI BeginDeferWindowPos(int count) {
  if (count < 0) return nullptr;
  auto list = std::make_unique<DeferredPositions>();
  list->positions.reserve(static_cast<std::size_t>(count));
  WORD value = orv::Session::Get().handles().Allocate(orv::HandleType::WindowPositions, list.get());
  // No handle was given, so the list is still owned here and freed on return.
  if (value == 0) return nullptr;
  list.release();
  return HDWP(value);
}

HDWP WINAPI DeferWindowPos(HDWP positions, HWND hwnd, HWND insertAfter, int x, int y, int cx,
                           int cy, UINT flags) {
  DeferredPositions* list = Find(positions);
  if (list == nullptr) return nullptr;
  if (!IsWindow(hwnd)) {
    // A bad window spoils the whole set, as it does on Windows.
    Discard(positions);
    return nullptr;
  }
  list->positions.push_back(WINDOWPOS{hwnd, insertAfter, static_cast<std::int16_t>(x),
                                      static_cast<std::int16_t>(y), static_cast<std::int16_t>(cx),
                                      static_cast<std::int16_t>(cy), flags});
  return positions;
}

BOOL WINAPI EndDeferWindowPos(HDWP positions) {
  DeferredPositions* list = Find(positions);
  if (list == nullptr) return FALSE;
  // Emptied and released before applying, because SetWindowPos sends messages whose handlers may
  // use the deferral calls.
  std::vector<WINDOWPOS> all = std::move(list->positions);
  Discard(positions);
  for (const WINDOWPOS& position : all) {
    SetWindowPos(position.hwnd, position.hwndInsertAfter, position.x, position.y, position.cx,
                 position.cy, position.flags);
  }
  return TRUE;
}
