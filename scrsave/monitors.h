// The saver's hold on the monitors: the display driver's escape 4003h, the boards' CRTC
// registers, the VESA power service, and per monitor the two power stages and their undoing.
#pragma once

#include <array>

#include "platform/user/user.h"

struct SaverSettings;

// Sub-function 0 of escape 4003h: bits 0 and 1 of output byte 1.
bool DriverHasMonitorEscape();

struct MonitorArea {
  RECT rect{0, 0, 640, 480};
  bool second_present = false;
  int second_offset = 0;
};

// Register values saved before the first stage changes them.
struct CrtcSave {
  BYTE index = 0;
  BYTE cr38 = 0, cr39 = 0, cr07 = 0, cr5d = 0, cr5e = 0;
};

struct MonitorPower {
  bool first_stage = false;
  bool second_stage = false;
  bool restored = false;
  CrtcSave save;
  RECT status_box{};
  RECT countdown_box{};
};

class Monitors {
public:
  explicit Monitors(const SaverSettings& settings) : settings_(settings) {}

  // Asks the VESA service for its capabilities; remembered until the next call.
  void QueryVesa();
  bool vesa() const { return vesa_; }
  // Whether a second monitor shares the desktop (sub-function 7, asked anew).
  bool SecondPresent();
  // Routes register access to monitor 1 or 2.
  void SelectMonitor(int monitor);
  // Chooses the monitor first when there are two; asked anew at every use.
  bool SupportsPowerSaving(int monitor);
  MonitorArea GetMonitorArea(int monitor);

  MonitorPower& power(int monitor) { return power_[static_cast<std::size_t>(monitor - 1)]; }
  void ClearFlags();

  // Each acts once per monitor: a stage already taken is not taken again. FirstStage answers
  // whether the monitor saves power (or had its stage already).
  bool FirstStage(int monitor);
  void SecondStage(int monitor);
  void Restore(int monitor);
  // The saver's end: the monitor's normal timing back as its flags say.
  void End(int monitor);

private:
  void SetVesaState(BYTE state);
  BYTE ReadCrtc(BYTE index);
  void WriteCrtc(BYTE index, BYTE value);
  void Unlock();
  void Relock();
  void WriteBackHorizontal(const CrtcSave& save);
  void WriteBackVertical(const CrtcSave& save);

  const SaverSettings& settings_;
  bool vesa_ = false;
  std::array<MonitorPower, 2> power_{};
};

// Escape 4003h on a DC of the whole screen; false for 0 or 4003h.
bool MonitorEscape(WORD function, BYTE parameter, void* out);
