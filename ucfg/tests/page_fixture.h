// VEXACONF opened on one page in a headless session: its controls found by id, clicked, typed
// into and read, OK pressed, and the store read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/orvcfg.h"
#include "platform/testing/headless_session.h"
#include "platform/user/listbox.h"

namespace vexaconf::testing {

class PageTest : public orv::testing::HeadlessSessionTest {
protected:
  static constexpr const char* kTitle = "Orvanta-Manager User Configuration";
  static constexpr const char* kIni =
      "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nORVPath=C:\\ORV\r\nAppPath=C:\\ORV\r\n[Locale]\r\nLanguage=English\r\n";

  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.WriteFile("WINDOWS\\ORVCFG.INI", kIni);
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("VEXACONF.EXE");
  }
  void TearDown() override {
    if (HWND sheet = Sheet()) {
      PostMessage(sheet, WM_CLOSE, 0, 0);
      PumpUntilIdle();
    }
    HeadlessSessionTest::TearDown();
  }

  static HWND Sheet() { return FindWindow(nullptr, kTitle); }

  // Starts the program on a page; the page window, or null.
  HWND Open(int page) {
    if (WinExec(("VEXACONF " + std::to_string(page)).c_str(), SW_SHOWNORMAL) < HINSTANCE(32)) return HWND();
    PumpUntilIdle();
    page_ = HWND();
    for (HWND child = GetWindow(Sheet(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      if (id != IDOK && id != IDCANCEL && id != 65280 && IsWindowVisible(child)) page_ = child;
    }
    return page_;
  }
  HWND Item(int id) const { return GetDlgItem(page_, id); }
  RECT RectOf(int id) const {
    RECT rect{};
    GetWindowRect(Item(id), &rect);
    return rect;
  }
  // A button pressed from the keyboard: focused, then the space bar.
  void ClickItem(int id) {
    if (!IsWindowEnabled(Item(id))) return;
    SetFocus(Item(id));
    PumpUntilIdle();
    PressKey(VK_SPACE);
    PumpUntilIdle();
  }
  // The spin bar beside a field: a click on its upper or its lower arrow.
  void Spin(int id, bool up) {
    const RECT r = RectOf(id);
    Click((r.left + r.right) / 2, up ? r.top + 3 : r.bottom - 3);
    PumpUntilIdle();
  }
  // A slider focused by a click on its thumb's row, then moved by keys.
  void SliderKeys(int id, WORD key, int times) {
    ClickItem(id);
    for (int i = 0; i < times; ++i) PressKey(key);
    PumpUntilIdle();
  }
  void SetText(int id, const std::string& text) {
    SetWindowText(Item(id), text.c_str());
    PumpUntilIdle();
  }
  std::string Text(int id) const {
    char text[256] = "";
    GetWindowText(Item(id), text, sizeof text);
    return text;
  }
  void Select(int id, int index) {
    SendMessage(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PumpUntilIdle();
  }
  int Selection(int id) const { return static_cast<short>(SendMessage(Item(id), CB_GETCURSEL, 0, 0)); }
  int Count(int id) const { return static_cast<int>(SendMessage(Item(id), CB_GETCOUNT, 0, 0)); }
  bool Checked(int id) const { return IsDlgButtonChecked(page_, id) != 0; }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  // The sheet's OK button pressed from the keyboard.
  void Ok() {
    SetFocus(GetDlgItem(Sheet(), IDOK));
    PumpUntilIdle();
    PressKey(VK_SPACE);
    PumpUntilIdle();
  }

  static void PutWord(LPCSTR item, WORD value) { CONFIGWRITEITEM(item, CONFIG_WORD, &value, sizeof value); }
  static void PutDword(LPCSTR item, DWORD value) { CONFIGWRITEITEM(item, CONFIG_DWORD, &value, sizeof value); }
  static void PutByte(LPCSTR item, BYTE value) { CONFIGWRITEITEM(item, CONFIG_BYTE, &value, sizeof value); }
  static void PutString(LPCSTR item, const std::string& text) {
    CONFIGWRITEITEM(item, CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
  }
  static void Delete(LPCSTR item) { CONFIGWRITEITEM(item, CONFIG_DELETE, nullptr, 0); }
  // The stored type and value of an item (type 0 when missing); numbers of any width.
  struct Stored {
    WORD type = 0;
    DWORD value = 0;
    std::string text;
  };
  static Stored Read(LPCSTR item) {
    Stored stored;
    DWORD query = 0;
    if (CONFIGREADITEM(item, CONFIG_QUERY, &query, sizeof query) != CONFIG_OK) return stored;
    stored.type = HIWORD(query);
    if (stored.type == CONFIG_STRING) {
      char text[256] = "";
      CONFIGREADITEM(item, CONFIG_STRING, text, sizeof text);
      stored.text = text;
    } else {
      CONFIGREADITEM(item, stored.type, &stored.value, static_cast<WORD>(LOWORD(query)));
    }
    return stored;
  }
  static DWORD Value(LPCSTR item) { return Read(item).value; }
  static bool Missing(LPCSTR item) { return Read(item).type == 0; }

  HWND page_{};
};

}  // namespace vexaconf::testing
