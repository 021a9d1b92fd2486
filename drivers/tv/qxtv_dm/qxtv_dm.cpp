// QXTV_DM.DLL: seven pictures, one per demo station, loaded when the library starts.
#include "drivers/tv/qxtv_dm/qxtv_dm.h"

#include "config/orvcfg.h"
#include "devmgr/qxdrv.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module_definition.h"
#include "platform/user/user.h"

namespace {

constexpr WORD kPictures = 7;
constexpr char kTalkPath[] = "\\hardware\\devices\\common\\talk";

HBITMAP g_bitmaps[kPictures] = {};
WORD g_talk = 0;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  // A missing switch reads as 0, so its trace line could never be written.
  if (CONFIGREADITEM(kTalkPath, CONFIG_WORD, &g_talk, sizeof g_talk) != CONFIG_OK) g_talk = 0;
  for (WORD i = 0; i < kPictures; ++i) {
    g_bitmaps[i] = LoadBitmap(instance, MAKEINTRESOURCE(i + 1));
  }
  return 1;
}

// The pictures go with the library.
int Wep(int) {
  for (HBITMAP& bitmap : g_bitmaps) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  return 1;
}

}  // namespace

WORD TVDEMOPAINT(HDC hdc, WORD cx, WORD cy, DWORD n) {
  HBITMAP bitmap = g_bitmaps[n % kPictures];
  if (bitmap == nullptr || hdc == nullptr) return QX_OK;
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  HDC memory = CreateCompatibleDC(hdc);
  if (memory == nullptr) return QX_OK;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  StretchBlt(hdc, 0, 0, cx, cy, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  return QX_OK;
}

WORD TVDEMOCOUNT() { return kPictures; }

ORV_LIBRARY(QXTV_DM, LibMain, Wep,
            ORV_EXPORT(100, "TVDEMOPAINT", TVDEMOPAINT),
            ORV_EXPORT(101, "TVDEMOCOUNT", TVDEMOCOUNT));
