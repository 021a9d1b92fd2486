// Escape: what the display driver answered, now the display stand-ins.
#include "platform/gdi/escape.h"

#include <utility>

#include "platform/gdi/dc.h"

namespace orv::gdi {

namespace {
EscapeHook& Hook() {
  static EscapeHook hook;
  return hook;
}
}  // namespace

void SetEscapeHook(EscapeHook hook) { Hook() = std::move(hook); }

}  // namespace orv::gdi

int WINAPI Escape(HDC handle, int escape, int inputSize, LPCSTR input, LPVOID output) {
  const orv::gdi::DeviceContext* dc = orv::gdi::FindDC(handle);
  // Memory DCs have no driver behind them.
  if (dc == nullptr || !dc->is_screen) return 0;
  orv::gdi::EscapeHook hook = orv::gdi::Hook();
  if (!hook) return 0;
  return hook(escape, inputSize < 0 ? 0 : inputSize, input, output);
}
