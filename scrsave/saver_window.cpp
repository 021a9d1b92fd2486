// The saver window: blanking, the status and countdown lines, the two power stages, the end.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/scrnsave/scrnsave.h"
#include "scrsave/palette_fade.h"
#include "scrsave/somnola.h"

namespace {

// Drives the saver window from its messages. Creation reads the settings and sets three moments in
// ticks, erasing paints black and places the text boxes, each tick moves the lines and fires a
// stage at its moment, and destruction undoes the stages. The handlers share one SaverRun, whose
// full_screen and vesa_mode decide between leaving the screen alone, fading the palette and
// running the power stages.
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0;

void FillBlack(HDC dc, const RECT& rect) {
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// DrawLine centres the text on a box's left edge. A 640 by 480 area gives left 320, a status top
// of 220 and a countdown top of 260, both ending at 290, so blanking the status line also wipes
// the countdown.
void Boxes(const MonitorArea& area, MonitorPower& power) {
  const int cx = (area.rect.left + area.rect.right) / 2;
  const int cy = (area.rect.top + area.rect.bottom) / 2;
  SetRect(&power.status_box, cx, cy - 20, cx + 500, cy + 50);
  SetRect(&power.countdown_box, cx, cy + 20, cx + 500, cy + 50);
}

void MoveRight(RECT& rect, int offset) {
  OffsetRect(&rect, offset, 0);
}

// One moving line: the old place blanked with `margin` beside the text, the box moved, the text.
void DrawLine(SaverRun& run, RECT& box, const std::string& text, int margin) {
  if (!run.dc) return;  // not erased yet: nothing to draw on
  const int width = LOWORD(GetTextExtent(run.dc, text.c_str(), static_cast<int>(text.size())));
  RECT blank;
  SetRect(&blank, box.left - (width / 2 + margin), box.top, box.right + (width / 2 + margin), box.bottom);
  FillBlack(run.dc, blank);
  // Ticks 1 to 15 go down 75 pixels, 16 to 31 go up 80, and tick 32 goes down 5 again, so the box
  // is back where it began every 32 ticks.
  const int step = (run.tick % 32) < 16 ? 5 : -5;
  OffsetRect(&box, 0, step);
  TextOut(run.dc, box.left - width / 2, box.top, text.c_str(), static_cast<int>(text.size()));
}

void OnCreate(SaverRun& run, HWND hwnd) {
  SaverSettings& settings = run.settings;
  settings.ReadSaverSettings();
  if (IsWindows95())
    ApplyWin95PowerSettings(settings, ReadWin95PowerSettings(), run.monitors.SecondPresent());
  run.monitors.QueryVesa();
  run.monitors.ClearFlags();
  run.tick = 0;
  run.full_screen = ReadFullScreenStatus();
  run.timer = false;
  run.dc = HDC();
  if (run.full_screen == 0 && settings.vesa_mode != 0) {
    if (settings.fast_save != 0) {
      run.first_moment = 10;
      run.second_moment = 30;
      run.restore_moment = 40;
    } else {
      // Minutes become one-second ticks: standby 2 and suspend 50 give 120, 3120 and 3130.
      run.first_moment = settings.standby_minutes * 60u;
      run.second_moment = (settings.standby_minutes + settings.suspend_minutes) * 60u;
      run.restore_moment = run.second_moment + 10;
    }
    run.timer = SetTimer(hwnd, kSaverTimer, 1000, nullptr) != 0;
  }
}

void OnErase(SaverRun& run, HWND hwnd, HDC erase_dc) {
  // ScreenSaverProc does not pass the erase message on, so returning here leaves the picture on
  // the screen untouched.
  if (run.full_screen != 0) return;
  if (run.settings.vesa_mode == 0) {
    FadePaletteOut();
    return;
  }
  Monitors& monitors = run.monitors;
  const bool two = monitors.SecondPresent();
  if (two) monitors.SelectMonitor(1);
  RECT client;
  GetClientRect(hwnd, &client);
  FillBlack(erase_dc, client);
  // Taken at the first erase and kept for the ticks until OnDestroy; later erases only put the
  // boxes back in the centre.
  if (!run.dc) {
    run.dc = GetDC(hwnd);
    SetTextColor(run.dc, kWhite);
    SetBkColor(run.dc, kBlack);
    SetTextAlign(run.dc, TA_LEFT | TA_TOP);
  }
  const MonitorArea first = monitors.GetMonitorArea(1);
  Boxes(first, monitors.power(1));
  if (two) {
    monitors.SelectMonitor(2);
    Boxes(monitors.GetMonitorArea(2), monitors.power(2));
    run.second_offset = run.settings.escape ? first.second_offset : first.rect.right;
    MoveRight(monitors.power(2).status_box, run.second_offset);
    MoveRight(monitors.power(2).countdown_box, run.second_offset);
  }
}

void OnTick(SaverRun& run) {
  ++run.tick;
  Monitors& monitors = run.monitors;
  const SaverTexts& texts = run.settings.texts;
  const bool two = monitors.SecondPresent();
  const bool saves1 = monitors.SupportsPowerSaving(1);
  DrawLine(run, monitors.power(1).status_box, texts.SaverText(saves1 ? "PW_SME" : "PW_NVS"), 100);
  bool saves2 = false;
  if (two) {
    saves2 = monitors.SupportsPowerSaving(2);
    // Drawn after monitor 1's line, whose blanking can reach this one: with areas 640 wide, an
    // offset of 640 and a text of 200, it runs to x 1020, while this text starts at 860.
    DrawLine(run, monitors.power(2).status_box, texts.SaverText(saves2 ? "PW_SME" : "PW_NVS"), 20);
  }
  const auto countdown = [&](int monitor, bool saves) {
    MonitorPower& power = monitors.power(monitor);
    // The test against first_moment also keeps the unsigned subtraction below from wrapping. A
    // fast save counts from 9 at tick 1 to 0 at tick 10, just before the first stage runs.
    if (power.first_stage || power.restored || !saves || run.tick > run.first_moment) return;
    const std::string text = std::string(texts.SaverText("PW_EN1")) +
                             std::to_string(run.first_moment - run.tick) + texts.SaverText("PW_EN2");
    DrawLine(run, power.countdown_box, text, 100);
  };
  countdown(1, saves1);
  if (two) countdown(2, saves2);

  const auto each = [&](auto&& stage) {
    stage(1);
    if (two) {
      monitors.SelectMonitor(2);
      stage(2);
    }
  };
  // The tick grows by one at a time, so each equality holds once and no stage is repeated.
  if (run.tick == run.first_moment) {
    each([&](int monitor) {
      if (!monitors.FirstStage(monitor) && run.dc)
        FillBlack(run.dc, monitors.power(monitor).countdown_box);
    });
  } else if (run.tick == run.second_moment) {
    each([&](int monitor) { monitors.SecondStage(monitor); });
  } else if (run.tick == run.restore_moment) {
    if (run.settings.resume1) monitors.Restore(1);
    if (two && run.settings.resume2) {
      monitors.SelectMonitor(2);
      monitors.Restore(2);
    }
  }
}

void OnDestroy(SaverRun& run, HWND hwnd) {
  run.tick = 0;
  if (run.timer) KillTimer(hwnd, kSaverTimer);
  run.timer = false;
  if (run.full_screen == 0 && run.settings.vesa_mode == 0) {
    FadePaletteIn();
  } else if (run.full_screen == 0) {
    Monitors& monitors = run.monitors;
    const bool two = monitors.SecondPresent();
    if (two) monitors.SelectMonitor(1);
    monitors.End(1);
    if (two) {
      monitors.SelectMonitor(2);
      monitors.End(2);
    }
  }
  // Cleared as well as released, because the static run outlives the window and OnErase takes a
  // new DC only when this one is null.
  if (run.dc) ReleaseDC(hwnd, run.dc);
  run.dc = HDC();
}

}  // namespace

SaverRun& TheSaverRun() {
  static SaverRun run;
  return run;
}

LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SaverRun& run = TheSaverRun();
  switch (message) {
    case WM_CREATE:
      OnCreate(run, hwnd);
      break;
    case WM_ERASEBKGND:
      OnErase(run, hwnd, HDC(static_cast<int>(wParam)));
      return 0;
    case WM_TIMER:
      if (wParam == kSaverTimer) OnTick(run);
      break;
    case WM_DESTROY:
      OnDestroy(run, hwnd);
      break;
    default:
      break;
  }
  return DefScreenSaverProc(hwnd, message, wParam, lParam);
}
