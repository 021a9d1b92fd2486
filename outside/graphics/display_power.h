// The boards' display power: one S3 CRTC register file per board at 3D4h/3D5h, the board select
// ports 46E8h/73C8h, the VESA power service (INT 10h AX=4F10h) on the selected board, and the
// monitor on each board, which loses its syncs as the registers or the VESA state say.
//
// HARDWARE.INI [Graphics]: Vesa=1 (the BIOS has the power service), Monitors=1|2.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace orv::outside {

// An S3 chip's CRTC registers, with the chip's locks: CR38 48h and CR39 A5h open the extended
// registers (30h and up), CR35 bit 4 locks the vertical and bit 5 the horizontal timing, CR11
// bit 7 protects CR0 to CR7.
class ORV_API S3Crtc {
public:
  S3Crtc();
  BYTE index() const { return index_; }
  void set_index(BYTE index) { index_ = index; }
  BYTE Read() const { return registers_[index_]; }
  void Write(BYTE value);
  BYTE reg(BYTE index) const { return registers_[index]; }

private:
  bool Writable(BYTE index) const;
  BYTE index_ = 0;
  std::array<BYTE, 256> registers_{};
};

enum class MonitorState { On, Standby, Suspend, Off };
ORV_API const char* MonitorStateName(MonitorState state);

class ORV_API DisplayPower {
public:
  static constexpr int kMaxMonitors = 2;

  // Back to power-on: every board's registers, VESA state 0, board 1 selected.
  void Reset(int monitors, bool vesa);
  int monitors() const { return monitors_; }
  bool vesa() const { return vesa_; }

  // The port bus and INT 10h, as the chips and the BIOS see them.
  BYTE In(WORD port);
  void Out(WORD port, BYTE value);
  // AX=4F10h: BL 0 capabilities, BL 1 set state BH, BL 2 get state. False when absent.
  bool VesaCall(BYTE bl, BYTE& bh);

  // Board 1 or 2 for register access (the escape's routing does the same as the ports).
  void Select(int board);
  int selected() const { return selected_; }

  // The DAC of the selected board's screen: 256 entries of red, green, blue, flags. It starts
  // out as the system palette.
  void GetDac(WORD first, WORD count, PALETTEENTRY* entries);
  void SetDac(WORD first, WORD count, const PALETTEENTRY* entries);

  MonitorState state(int monitor) const;
  bool on(int monitor) const { return state(monitor) == MonitorState::On; }
  BYTE crtc(int monitor, BYTE index) const;

  // Every port write and read, and every INT 10h call, one line each: "out 3D4 38",
  // "in 3D5 00", "int10 4F10 bl=1 bh=2". Trace() gives them and ClearTrace() starts afresh.
  std::vector<std::string> Trace() const;
  void ClearTrace();

private:
  void Record(std::string line);
  bool AnswerVesa(BYTE bl, BYTE& bh);
  void WritePort(WORD port, BYTE value);
  MonitorState StateLocked(int monitor) const;
  void LoadDacLocked();
  // Tells the screen what the monitors and the DAC do to the picture, when that changed.
  void Publish();
  int monitors_ = 1;
  bool vesa_ = true;
  int selected_ = 1;
  BYTE last_46e8_ = 0;
  BYTE last_73c8_ = 0;
  std::array<S3Crtc, kMaxMonitors> crtc_;
  std::array<BYTE, kMaxMonitors> vesa_state_{};
  std::array<PALETTEENTRY, 256> dac_{};
  std::array<PALETTEENTRY, 256> system_{};
  bool dac_loaded_ = false;
  bool dac_changed_ = false;
  std::array<MonitorState, kMaxMonitors> published_{MonitorState::On, MonitorState::On};
  mutable std::mutex mutex_;
  std::vector<std::string> trace_;
};

// The power of the session's boards; installed with the graphics board.
ORV_API DisplayPower& TheDisplayPower();
// Puts the boards on the port bus and the power service on INT 10h (with Vesa=1).
void InstallDisplayPower(int monitors, bool vesa);

}  // namespace orv::outside
