// Monitor access through the driver's escape, the board ports and the VESA service.
#include "scrsave/monitors.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "platform/ports/ports.h"
#include "scrsave/saver_settings.h"

namespace {

// Switches monitors into two power stages and back, through the VESA service when QueryVesa found
// it and through CRTC registers otherwise. Each monitor has its own flags and saved register
// values: a stage sets its flag and saves what it is about to change, and Restore or End writes
// those values back as the flags say. Support is asked again before each hardware step because,
// with two monitors present, that question also routes register access to the right one. QueryVesa
// therefore belongs before the first stage.
constexpr int kMonitorEscapeCode = 0x4003;
constexpr WORD kInquire = 0, kArea = 7, kChoose = 8, kRoute = 9;

constexpr WORD kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;
constexpr WORD kBoardEnable = 0x46E8, kBoardSelect = 0x73C8;

constexpr BYTE kVesaOn = 0, kVesaSuspend = 2, kVesaOff = 4;

WORD WordAt(const BYTE* bytes, int offset) {
  return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

bool MonitorEscape(WORD function, BYTE parameter, void* out) {
  // The function word goes low byte first, followed by the parameter.
  BYTE in[3] = {LOBYTE(function), HIBYTE(function), parameter};
  HDC dc = GetDC(0);
  const int result = Escape(dc, kMonitorEscapeCode, sizeof in, reinterpret_cast<LPCSTR>(in), out);
  ReleaseDC(0, dc);
  // A driver that hands back the escape code itself counts as not having answered, just like 0.
  return result != 0 && result != kMonitorEscapeCode;
}

bool DriverHasMonitorEscape() {
  BYTE out[16] = {};
  if (!MonitorEscape(kInquire, 0, out)) return false;
  return (out[1] & 0x03) == 0x03;
}

void Monitors::QueryVesa() {
  REGS regs{};
  regs.x.ax = 0x4F10;
  regs.h.bl = 0;
  int86(0x10, &regs, &regs);
  // AL holds 4Fh after the call when the BIOS knows the function.
  vesa_ = regs.h.al == 0x4F;
}

bool Monitors::SecondPresent() {
  if (!settings_.escape) return false;
  BYTE out[16] = {};
  if (!MonitorEscape(kArea, 0, out)) return false;
  return out[10] != 0;
}

void Monitors::SelectMonitor(int monitor) {
  if (settings_.escape) {
    MonitorEscape(kRoute, static_cast<BYTE>(monitor), nullptr);
    return;
  }
  // No interrupt-time code may reach the boards while they are being switched.
  _disable();
  if (monitor == 1) {
    _outp(kBoardEnable, 0x08);
    _outp(kBoardSelect, 0x01);
    _outp(kBoardEnable, 0x08);
  } else {
    _outp(kBoardSelect, 0x02);
    _outp(kBoardEnable, 0x08);
    _outp(kBoardSelect, 0x01);
    _outp(kBoardEnable, 0x00);
    _outp(kBoardSelect, 0x02);
  }
  _enable();
}

bool Monitors::SupportsPowerSaving(int monitor) {
  // Two monitors are judged by their own bits, a single one by any bit. With vesa_monitors 2,
  // monitor 2 alone qualifies when both are present, but monitor 1 qualifies when it stands alone.
  if (SecondPresent()) {
    SelectMonitor(monitor);
    return (settings_.vesa_monitors & (monitor == 1 ? 1u : 2u)) != 0;
  }
  return monitor == 1 && settings_.vesa_monitors != 0;
}

MonitorArea Monitors::GetMonitorArea(int monitor) {
  MonitorArea area;
  if (settings_.escape) MonitorEscape(kChoose, static_cast<BYTE>(monitor), nullptr);
  BYTE out[16] = {};
  // If the driver does not answer, the caller gets the default area of 640 by 480 without a second
  // monitor.
  if (!MonitorEscape(kArea, 0, out)) return area;
  // The low four bits of byte 0 scale the size but not the origin: a width word of 1280 with shift
  // 1 gives 640. The origin words are signed, so an area may start left of or above zero.
  const int shift = out[0] & 0x0F;
  area.rect.left = static_cast<std::int16_t>(WordAt(out, 2));
  area.rect.top = static_cast<std::int16_t>(WordAt(out, 4));
  area.rect.right = area.rect.left + (WordAt(out, 6) >> shift);
  area.rect.bottom = area.rect.top + (WordAt(out, 8) >> shift);
  area.second_present = out[10] != 0;
  area.second_offset = static_cast<std::int16_t>(WordAt(out, 11));
  return area;
}

void Monitors::ClearFlags() {
  // The saved register values stay; only the record of stages taken is reset.
  for (MonitorPower& power : power_) {
    power.first_stage = power.second_stage = power.restored = false;
  }
}

void Monitors::SetVesaState(BYTE state) {
  REGS regs{};
  regs.x.ax = 0x4F10;
  regs.h.bl = 1;
  regs.h.bh = state;
  int86(0x10, &regs, &regs);
}

BYTE Monitors::ReadCrtc(BYTE index) {
  // The index port picks the register that the data port then reaches, so each access moves the
  // index. That is why the stages save it and put it back last.
  _outp(kCrtcIndex, index);
  return _inp(kCrtcData);
}

void Monitors::WriteCrtc(BYTE index, BYTE value) {
  _outp(kCrtcIndex, index);
  _outp(kCrtcData, value);
}

void Monitors::Unlock() {
  WriteCrtc(0x38, 0x48);
  WriteCrtc(0x39, 0xA5);
  WriteCrtc(0x35, static_cast<BYTE>(ReadCrtc(0x35) & ~0x30));
}

void Monitors::Relock() {
  WriteCrtc(0x38, 0xB7);
  WriteCrtc(0x39, 0x5A);
}

void Monitors::WriteBackHorizontal(const CrtcSave& save) {
  Unlock();
  WriteCrtc(0x5D, save.cr5d);
  Relock();
}

void Monitors::WriteBackVertical(const CrtcSave& save) {
  Unlock();
  // On VGA, bit 7 of register 11h write-protects registers 00h to 07h, so it is cleared around the
  // write to 07h and set again after it.
  WriteCrtc(0x11, static_cast<BYTE>(ReadCrtc(0x11) & ~0x80));
  WriteCrtc(0x07, save.cr07);
  WriteCrtc(0x11, static_cast<BYTE>(ReadCrtc(0x11) | 0x80));
  WriteCrtc(0x5E, save.cr5e);
  Relock();
}

bool Monitors::FirstStage(int monitor) {
  MonitorPower& p = power(monitor);
  if (p.first_stage) return true;
  // Set before the support check, so a monitor without power saving is flagged too. Restore and
  // End therefore ask for support again before they touch registers.
  p.first_stage = true;
  // A monitor without power saving is left alone, its registers too.
  if (!SupportsPowerSaving(monitor)) return false;
  // Must be read before the first ReadCrtc, which overwrites the index.
  if (!vesa_) p.save.index = _inp(kCrtcIndex);
  if (vesa_) {
    SetVesaState(kVesaSuspend);
    return true;
  }
  // Both are read before Unlock writes its own values into them.
  p.save.cr38 = ReadCrtc(0x38);
  p.save.cr39 = ReadCrtc(0x39);
  Unlock();
  WriteCrtc(0x11, static_cast<BYTE>(ReadCrtc(0x11) & ~0x80));
  p.save.cr07 = ReadCrtc(0x07);
  // Only bit 7 is added: 1Fh becomes 9Fh, and the saved 1Fh undoes it later.
  WriteCrtc(0x07, static_cast<BYTE>(p.save.cr07 | 0x80));
  WriteCrtc(0x11, static_cast<BYTE>(ReadCrtc(0x11) | 0x80));
  p.save.cr5e = ReadCrtc(0x5E);
  WriteCrtc(0x5E, static_cast<BYTE>(p.save.cr5e | 0x10));
  Relock();
  return true;
}

void Monitors::SecondStage(int monitor) {
  MonitorPower& p = power(monitor);
  if (p.second_stage) return;
  p.second_stage = true;
  if (!SupportsPowerSaving(monitor)) return;
  if (vesa_) {
    SetVesaState(kVesaOff);
    return;
  }
  Unlock();
  p.save.cr5d = ReadCrtc(0x5D);
  WriteCrtc(0x5D, static_cast<BYTE>(p.save.cr5d | 0x10));
  Relock();
}

void Monitors::Restore(int monitor) {
  MonitorPower& p = power(monitor);
  // Acts only after the second stage, and once until ClearFlags or End resets the flag.
  if (p.restored || !p.second_stage) return;
  const bool vertical = p.first_stage;
  // Clearing both flags leaves End nothing to undo for this monitor, unless a stage is taken
  // again. Whether the first stage was taken is kept in a local for the write-back below.
  p.first_stage = p.second_stage = false;
  p.restored = true;
  if (!SupportsPowerSaving(monitor)) return;
  if (vesa_) {
    SetVesaState(kVesaOn);
    return;
  }
  WriteBackHorizontal(p.save);
  if (vertical) WriteBackVertical(p.save);
  // These come after the write-backs, whose Relock has just changed both registers.
  WriteCrtc(0x38, p.save.cr38);
  WriteCrtc(0x39, p.save.cr39);
  _outp(kCrtcIndex, p.save.index);
}

void Monitors::End(int monitor) {
  MonitorPower& p = power(monitor);
  p.restored = false;
  // The stages are undone in reverse order, each by its own flag, so a monitor that reached only
  // the first stage gets just its vertical registers back.
  if (p.second_stage) {
    p.second_stage = false;
    if (SupportsPowerSaving(monitor)) {
      if (vesa_) {
        SetVesaState(kVesaOn);
      } else {
        WriteBackHorizontal(p.save);
      }
    }
  }
  if (p.first_stage) {
    p.first_stage = false;
    if (SupportsPowerSaving(monitor)) {
      if (vesa_) {
        SetVesaState(kVesaOn);
      } else {
        WriteBackVertical(p.save);
        _outp(kCrtcIndex, p.save.index);
      }
    }
  }
}
