// QXAVIGEN's drawing entries, bound by ordinal at open and let go at close.
#include "devmgr/drvcheck/drvcheck.h"
#include "drivers/cd/qxpcd/qxpcd.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/trace.h"

namespace qxpcd {

namespace {

template <class Proc>
Proc Entry(HINSTANCE module, WORD ordinal) {
  return reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
}

}  // namespace

// Does nothing once the module is bound. A failed load leaves avigen.module unset, so the next
// call tries again.
void BindAviGen() {
  AviGen& avigen = TheState().avigen;
  if (avigen.module) return;
  const HINSTANCE module = LoadLibrary("QXAVIGEN.DLL");
  if (module.value() <= 32) {
    if (TheState().talk != 0) OutputDebugString("TV: Could not load QXAVIGEN.DLL\n");
    return;
  }
  avigen.module = module;
  // The open entry is called at once and only its handle is kept, for the close call in
  // ReleaseAviGen. The entries below are just stored, and one the module does not export stays
  // null.
  if (const auto open = Entry<DLL_DRAW_DIB_OPEN_PROC>(module, ORD_DLL_DRAW_DIB_OPEN)) {
    avigen.drawHandle = static_cast<DWORD>(open());
  }
  avigen.begin = Entry<DLL_DRAW_DIB_BEGIN_PROC>(module, ORD_DLL_DRAW_DIB_BEGIN);
  avigen.draw = Entry<DLL_DRAW_DIB_DRAW_PROC>(module, ORD_DLL_DRAW_DIB_DRAW);
  avigen.end = Entry<DLL_DRAW_DIB_END_PROC>(module, ORD_DLL_DRAW_DIB_END);
  avigen.close = Entry<DLL_DRAW_DIB_CLOSE_PROC>(module, ORD_DLL_DRAW_DIB_CLOSE);
  avigen.setPalette = Entry<DLL_DRAW_DIB_SET_PALETTE_PROC>(module, ORD_DLL_DRAW_DIB_SET_PALETTE);
}

// The draw handle is closed before FreeLibrary, because the close entry is code inside the module.
// The module handle is copied out first, since resetting the record wipes it.
void ReleaseAviGen() {
  AviGen& avigen = TheState().avigen;
  if (avigen.palette) DeleteObject(avigen.palette);
  if (avigen.close != nullptr) avigen.close(avigen.drawHandle);
  const HINSTANCE module = avigen.module;
  avigen = AviGen{};
  if (module) FreeLibrary(module);
}

}  // namespace qxpcd
