// Dialog 2003: the saver's settings, checked on OK, with the compliance warning and the about box.
#include <string>

#include "platform/kernel/profile.h"
#include "platform/scrnsave/scrnsave.h"
#include "scrsave/somnola.h"
#include "scrsave/somnola_ids.h"

namespace {

// Fills and runs the settings dialog. All handlers share one static state, which the dialog
// procedure reaches through State(). WM_INITDIALOG reads the settings and texts, finds out which
// monitors save power and posts one IDC_VESA command, so the mode handler sets the enabled state
// of the controls once the dialog is filled. The mode is written at each click of its box, while
// the times and the resume bits wait for OK and its range checks.
struct DialogState {
  SaverSettings settings;
  Monitors monitors{settings};
  int screen_save_seconds = 0;
  bool monitor1_saves = false;
  bool monitor2_saves = false;
  HBITMAP logo;
};

DialogState& State() {
  static DialogState state;
  return state;
}

// The controls that follow the VESA box alone. The two monitor boxes are left out because they
// also depend on what each monitor supports.
constexpr int kGroup[] = {IDC_STANDBY, IDC_SUSPEND, IDC_STANDBY_LABEL, IDC_SUSPEND_LABEL,
                          IDC_STANDBY_UNIT, IDC_SUSPEND_UNIT, IDC_FRAME, IDC_FRAME_LABEL};

LPCSTR Text(LPCSTR key) { return State().settings.texts.SaverText(key); }

void Warn(HWND dialog, LPCSTR key) { MessageBox(dialog, Text(key), Text("PW_MCP"), MB_OK | MB_ICONEXCLAMATION); }

void OnInit(HWND dialog) {
  DialogState& state = State();
  SaverSettings& settings = state.settings;
  // Must come first: it loads the texts that Text() looks up, and the escape flag and monitor bits
  // that the monitor queries below depend on.
  settings.ReadSaverSettings();
  state.screen_save_seconds = static_cast<int>(GetProfileInt("windows", "ScreenSaveTimeOut", 0));
  SetWindowText(dialog, Text("PW_CAP"));
  SetDlgItemInt(dialog, IDC_STANDBY, settings.standby_minutes, FALSE);
  SetDlgItemInt(dialog, IDC_SUSPEND, settings.suspend_minutes, FALSE);
  CheckDlgButton(dialog, IDC_VESA, settings.vesa_mode != 0 ? 1 : 0);
  // Posted, not called, so OnVesa runs after this function has returned and finds the box checked
  // and both monitor flags set.
  PostMessage(dialog, WM_COMMAND, IDC_VESA, 0);
  state.monitor1_saves = state.monitors.SupportsPowerSaving(1);
  // Tested directly because SupportsPowerSaving(2) would also route register access to monitor 2
  // when two are present. Here the routing stays on monitor 1.
  state.monitor2_saves = (settings.vesa_monitors & 2u) != 0 && state.monitors.SecondPresent();
  EnableWindow(GetDlgItem(dialog, IDC_MONITOR1), state.monitor1_saves);
  CheckDlgButton(dialog, IDC_MONITOR1, state.monitor1_saves && settings.resume1 ? 1 : 0);
  EnableWindow(GetDlgItem(dialog, IDC_MONITOR2), state.monitor2_saves);
  CheckDlgButton(dialog, IDC_MONITOR2, state.monitor2_saves && settings.resume2 ? 1 : 0);
  const struct {
    int id;
    LPCSTR key;
  } texts[] = {{IDC_OK, "PW_OKB"},           {IDC_CANCEL, "PW_CAN"},        {IDC_ABOUT, "PW_INF"},
               {IDC_VESA, "PW_VES"},         {IDC_MONITOR1, "PW_MO1"},      {IDC_MONITOR2, "PW_MO2"},
               {IDC_STANDBY_LABEL, "PW_SBT"}, {IDC_SUSPEND_LABEL, "PW_SUT"}, {IDC_STANDBY_UNIT, "PW_MIN"},
               {IDC_SUSPEND_UNIT, "PW_MIN"}, {IDC_FRAME_LABEL, "PW_FRA"}};
  for (const auto& text : texts) SetDlgItemText(dialog, text.id, Text(text.key));
  // The state outlives the dialog, so a bitmap still held is kept. WM_DESTROY clears the handle,
  // and the next opening loads it again.
  if (!state.logo) state.logo = LoadBitmap(hMainInstance, "vexaLOGO");
}

void OnVesa(HWND dialog) {
  DialogState& state = State();
  state.settings.vesa_mode = IsDlgButtonChecked(dialog, IDC_VESA) != 0 ? 1 : 0;
  const BOOL on = state.settings.vesa_mode != 0;
  for (int id : kGroup) EnableWindow(GetDlgItem(dialog, id), on);
  // Monitors without power saving keep their boxes disabled.
  EnableWindow(GetDlgItem(dialog, IDC_MONITOR1), on && state.monitor1_saves);
  EnableWindow(GetDlgItem(dialog, IDC_MONITOR2), on && state.monitor2_saves);
  SaverSettings::Write("VesaMode", state.settings.vesa_mode);
}

void OnOk(HWND dialog) {
  DialogState& state = State();
  SaverSettings& settings = state.settings;
  // With VESA mode off the time fields are disabled, so their contents are neither checked nor
  // written.
  if (settings.vesa_mode == 0) {
    EndDialog(dialog, 1);
    return;
  }
  // A field that holds no valid number reads as 0, which the lower limits below turn into a
  // warning.
  const UINT standby = GetDlgItemInt(dialog, IDC_STANDBY, nullptr, FALSE);
  const UINT suspend = GetDlgItemInt(dialog, IDC_SUSPEND, nullptr, FALSE);
  bool warned = false;
  if (standby < 2) {
    Warn(dialog, "PW_STL");
    warned = true;
  }
  if (standby > 20) {
    Warn(dialog, "PW_STH");
    warned = true;
  }
  if (suspend < 30) {
    Warn(dialog, "PW_SUL");
    warned = true;
  }
  // Each broken limit has shown its own message by now: standby 1 with suspend 10 gives two. The
  // dialog stays open and nothing has been written.
  if (warned) return;
  // Bit 0 stands for monitor 1 and bit 1 for monitor 2, as ReadSaverSettings takes them apart;
  // both boxes checked give 3.
  const UINT resume = (IsDlgButtonChecked(dialog, IDC_MONITOR2) != 0 ? 2u : 0u) |
                      (IsDlgButtonChecked(dialog, IDC_MONITOR1) != 0 ? 1u : 0u);
  SaverSettings::Write("ResumeAfterPOWERDOWN", resume);
  SaverSettings::Write("StandByTime", standby);
  SaverSettings::Write("SuspendTime", suspend);
  // The values are already stored here. The message only informs, and the dialog closes after it
  // either way.
  if (!IsWindows95() && NeedsComplianceWarning(standby, suspend, state.screen_save_seconds)) {
    const std::string text = std::string(Text("PW_NC1")) + "\n\n" + Text("PW_NC2") + "\n" +
                             Text("PW_NC3") + "\n" + Text("PW_NC4") + "\n" + Text("PW_NC5");
    MessageBox(dialog, text.c_str(), Text("PW_MCP"), MB_OK | MB_ICONEXCLAMATION);
  }
  EndDialog(dialog, 1);
}

void OnAbout(HWND dialog) {
  const std::string text = std::string(Text("PW_ABO")) + "\n\n" + Text("PW_AB1") + "\n" + Text("PW_AB2") +
                           "\n" + Text("PW_AB3") + "\n\n" + Text("PW_CPR");
  MessageBox(dialog, text.c_str(), Text("PW_MCP"), MB_OK | MB_ICONINFORMATION);
}

void OnPaint(HWND dialog) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without a logo, since they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(dialog, &paint);
  HBITMAP logo = State().logo;
  if (logo) {
    BITMAP info{};
    GetObject(logo, sizeof info, &info);
    RECT client;
    GetClientRect(dialog, &client);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, logo);
    // Keeps the logo 10 pixels from the right edge and 15 from the bottom. A 64 by 32 bitmap in a
    // 300 by 200 client area starts at 226, 153.
    BitBlt(dc, client.right - 10 - info.bmWidth, client.bottom - 15 - info.bmHeight, info.bmWidth,
           info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC goes, because WM_DESTROY deletes it later
    // and a selected bitmap cannot be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  EndPaint(dialog, &paint);
}

}  // namespace

bool NeedsComplianceWarning(UINT standby_minutes, UINT suspend_minutes, int screen_save_seconds) {
  // Standby counts in minutes, the saver delay in seconds. Standby 2 and a delay of 180 give 120 +
  // 180 = 300, which with suspend 50 needs no warning; a delay of 240 gives 360 and warns.
  return static_cast<long>(standby_minutes) * 60 + screen_save_seconds != 300 || suspend_minutes != 50;
}

BOOL WINAPI RegisterDialogClasses(HINSTANCE) { return TRUE; }

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_VESA: OnVesa(dialog); return TRUE;
        case IDC_OK: OnOk(dialog); return TRUE;
        case IDC_CANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_ABOUT: OnAbout(dialog); return TRUE;
        default: return FALSE;
      }
    case WM_PAINT:
      OnPaint(dialog);
      return TRUE;
    case WM_DESTROY:
      if (State().logo) DeleteObject(State().logo);
      State().logo = HBITMAP();
      // FALSE leaves the message to the default handling as well.
      return FALSE;
    default:
      return FALSE;
  }
}
