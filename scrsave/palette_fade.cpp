// The fade: 100 steps without delay, each sending the whole working palette.
#include "scrsave/palette_fade.h"

#include <array>

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace {

constexpr int kEntries = 256;
constexpr int kSteps = 100;
using Palette = std::array<PALETTEENTRY, kEntries>;
using PaletteCall = WORD(WINAPI*)(WORD first, WORD count, PALETTEENTRY* entries);

// The palette as the fade out found it: the way back leads to it.
struct SavedPalette {
  Palette entries{};
  bool valid = false;
};
SavedPalette& Saved() {
  static SavedPalette saved;
  return saved;
}

// Calls the driver's export `name`; the driver is loaded for the call and freed after it, and a
// missing file or export skips the call (false).
bool DriverCall(LPCSTR name, PALETTEENTRY* entries) {
  char driver[128] = "";
  GetPrivateProfileString("boot", "display.drv", "", driver, sizeof driver, "system.ini");
  if (driver[0] == '\0') return false;
  HINSTANCE library = LoadLibrary(driver);
  if (library.value() < 32) return false;
  auto call = reinterpret_cast<PaletteCall>(GetProcAddress(library, name));
  if (call != nullptr) call(0, kEntries, entries);
  FreeLibrary(library);
  return call != nullptr;
}

bool EightBitScreen() {
  HDC dc = GetDC(0);
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(0, dc);
  return bits == 8;
}

template <class Level>
void Fade(const Palette& saved, Level level) {
  Palette working = saved;
  for (int i = 1; i <= kSteps; ++i) {
    for (int n = 0; n < kEntries; ++n) {
      const PALETTEENTRY& c = saved[static_cast<std::size_t>(n)];
      PALETTEENTRY& w = working[static_cast<std::size_t>(n)];
      w.peRed = level(c.peRed, i);
      w.peGreen = level(c.peGreen, i);
      w.peBlue = level(c.peBlue, i);
    }
    DriverCall("SetPalette", working.data());
  }
}

}  // namespace

void FadePaletteOut() {
  if (!EightBitScreen()) return;
  SavedPalette& saved = Saved();
  // Faded already (the background is erased again): the saved palette stays the one to go back to.
  if (saved.valid) return;
  saved.valid = DriverCall("GetPalette", saved.entries.data());
  if (!saved.valid) return;
  Fade(saved.entries, [](BYTE c, int i) { return static_cast<BYTE>(c - (i * c) / 200); });
}

void FadePaletteIn() {
  SavedPalette& saved = Saved();
  if (!saved.valid || !EightBitScreen()) return;
  saved.valid = false;
  Fade(saved.entries, [](BYTE c, int i) { return static_cast<BYTE>(c / 2 + (i * c) / 200); });
  DriverCall("SetPalette", saved.entries.data());
}
