// AVWIN.DLL: the MPEG board vendor's picture library. It keeps brightness, saturation, contrast
// and hue as the board's picture applies them, each 0 to 255.
#include "outside/mpegboard/decoding_board.h"
#include "platform/kernel/module_definition.h"
#include "platform/kernel/wintypes.h"

namespace {

struct Picture {
  bool initialized = false;
  BYTE values[4] = {128, 16, 16, 128};  // brightness, saturation, contrast, hue
};

Picture& ThePicture() {
  static Picture picture;
  return picture;
}

// The board takes each value into its picture.
WORD Set(int index, WORD value) {
  BYTE* values = ThePicture().values;
  values[index] = static_cast<BYTE>(value);
  orv::outside::decoding::SetPictureValues(values[0], values[1], values[2]);
  return 0;
}

}  // namespace

extern "C" {
WORD WINAPI AV_Initialize() {
  ThePicture().initialized = true;
  return 0;
}
WORD WINAPI AV_Exit() {
  ThePicture().initialized = false;
  return 0;
}
WORD WINAPI AV_SetBrightness(WORD value) { return Set(0, value); }
WORD WINAPI AV_SetSaturation(WORD value) { return Set(1, value); }
WORD WINAPI AV_SetContrast(WORD value) { return Set(2, value); }
WORD WINAPI AV_SetHue(WORD value) { return Set(3, value); }
WORD WINAPI AV_GetColor(WORD index) { return index < 4 ? ThePicture().values[index] : 0; }
}

ORV_LIBRARY(AVWIN, nullptr, nullptr,
            ORV_EXPORT(1, "AV_Initialize", &AV_Initialize),
            ORV_EXPORT(2, "AV_Exit", &AV_Exit),
            ORV_EXPORT(3, "AV_SetBrightness", &AV_SetBrightness),
            ORV_EXPORT(4, "AV_SetContrast", &AV_SetContrast),
            ORV_EXPORT(5, "AV_SetSaturation", &AV_SetSaturation),
            ORV_EXPORT(6, "AV_SetHue", &AV_SetHue),
            ORV_EXPORT(7, "AV_GetColor", &AV_GetColor));
