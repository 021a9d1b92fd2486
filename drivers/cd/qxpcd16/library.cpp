// The access library's entries, bound by ordinal, and the two palettes made through it.
#include "drivers/cd/qxpcd16/viewer.h"
#include "platform/kernel/module.h"

namespace qxpcd16 {

namespace {

// The (Y, C1, C2) colours of the 16-entry palette.
constexpr BYTE kSixteenColours[16 * 3] = {
    0,   156, 137, 27,  139, 184, 55,  122, 95,  83,  105, 145, 10,  207, 129, 39,  190, 178, 66,  173, 88,  141, 156, 137,
    91,  156, 137, 56,  121, 235, 110, 88,  55,  166, 54,  153, 22,  255, 121, 78,  223, 219, 132, 190, 38,  188, 156, 137};

// Looks up one entry by number and stores it with the type of the given field; a missing ordinal
// leaves the field null and answers false.
template <class Proc>
bool Bind(HINSTANCE module, WORD ordinal, Proc& proc) {
  proc = reinterpret_cast<Proc>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
  return proc != nullptr;
}

}  // namespace

// Binds all entries or none: the chain stops at the first missing ordinal, then the module is
// freed and the record reset, so no pointer into the unloaded library remains. It has to succeed
// before CreatePalettes, which calls through the record without testing it.
bool BindLibrary() {
  Library& library = TheLibrary();
  library = Library{};
  library.module = LoadLibrary("PCDLIB.DLL");
  // Values below 32 are error codes, so the field is reset and cannot pass for a module handle.
  if (library.module.value() < 32) {
    library.module = HINSTANCE();
    return false;
  }
  const HINSTANCE m = library.module;
  const bool bound = Bind(m, ORD_PCD_CREATE_PALETTE, library.createPalette) && Bind(m, ORD_PCD_OPEN, library.open) &&
                     Bind(m, ORD_PCD_CLOSE, library.close) && Bind(m, ORD_PCD_GET_ROTATION, library.getRotation) &&
                     Bind(m, ORD_PCD_SET_ORIENTATION, library.setOrientation) &&
                     Bind(m, ORD_PCD_SET_RESOLUTION, library.setResolution) &&
                     Bind(m, ORD_PCD_SET_FORMAT, library.setFormat) && Bind(m, ORD_PCD_SET_PALETTE, library.setPalette) &&
                     Bind(m, ORD_PCD_GET_SIZE, library.getSize) && Bind(m, ORD_PCD_LOAD, library.load) &&
                     Bind(m, ORD_PCD_TRANSFORM, library.transform) && Bind(m, ORD_PCD_FREE_BITMAP, library.freeBitmap) &&
                     Bind(m, ORD_PCD_FREE_PALETTE, library.freePalette) &&
                     Bind(m, ORD_PCD_SET_LUMA_TABLE, library.setLumaTable) && Bind(m, ORD_PCD_RELEASE, library.release);
  if (!bound) {
    FreeLibrary(library.module);
    library = Library{};
  }
  return bound;
}

// Makes the 256-entry palette without a colour list and the 16-entry one from the table above.
// ShowImage later picks one of them by the display's depth.
bool CreatePalettes() {
  State& state = TheState();
  const Library& library = TheLibrary();
  if (library.createPalette(nullptr, 0, 0, 256, 0, 3, 3, 2, 1, 1, 1, &state.palette256) != PCD_OK) return false;
  if (library.createPalette(kSixteenColours, 1, 3, 16, 0, 4, 4, 3, 0, 0, 1, &state.palette16) != PCD_OK) {
    // Either both palettes exist or neither: the first is released and its handle cleared when the
    // second fails.
    library.freePalette(state.palette256);
    state.palette256 = HPALETTE();
    return false;
  }
  return true;
}

}  // namespace qxpcd16
