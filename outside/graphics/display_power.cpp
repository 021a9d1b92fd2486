// The boards' CRTC registers, board select, VESA power service and monitors.
#include "outside/graphics/display_power.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/session.h"
#include "platform/user/display.h"
#include "platform/ports/ports.h"

namespace orv::outside {

namespace {

// Models the display boards behind the I/O ports and INT 10h, and tells the screen which monitors
// are dark and how the DAC changes the colours. Port accesses arrive through BoardPorts and act on
// the selected board's register file; VESA calls set that board's power state. StateLocked derives
// each monitor's state from both, and Publish passes changes to the display. One mutex guards this
// state, so the public methods lock it, the Locked helpers expect it held, and Publish must be
// called with it free.
constexpr WORD kCrtcIndex = 0x3D4;
constexpr WORD kCrtcData = 0x3D5;
constexpr WORD kBoardEnable = 0x46E8;
constexpr WORD kBoardSelect = 0x73C8;

constexpr BYTE kLock1 = 0x38, kLock2 = 0x39, kTimingLock = 0x35, kVerticalEnd = 0x11;
constexpr BYTE kOverflow = 0x07, kHorizontalOverflow = 0x5D, kVerticalOverflow = 0x5E;

constexpr BYTE kVesaOn = 0, kVesaStandby = 1, kVesaSuspend = 2, kVesaOff = 4;

std::string PortLine(const char* direction, WORD port, BYTE value) {
  char line[32];
  std::snprintf(line, sizeof line, "%s %X %02X", direction, port, value);
  return line;
}

// The bus sees the boards through one object: the chips decode the selected board.
class BoardPorts : public ports::Chip {
public:
  // Offsets count from the attached base, so offset 1 on base 3D4h reaches DisplayPower as port
  // 3D5h.
  BoardPorts(DisplayPower& power, WORD base) : power_(power), base_(base) {}
  BYTE In(WORD offset) override { return power_.In(static_cast<WORD>(base_ + offset)); }
  void Out(WORD offset, BYTE value) override { power_.Out(static_cast<WORD>(base_ + offset), value); }

private:
  DisplayPower& power_;
  WORD base_;
};

}  // namespace

S3Crtc::S3Crtc() {
  registers_[kVerticalEnd] = 0x80;  // CR0 to CR7 protected
  registers_[kOverflow] = 0x1F;
  registers_[kTimingLock] = 0x30;  // both timings locked
}

bool S3Crtc::Writable(BYTE index) const {
  // The two key registers stay writable under every lock; otherwise the extended registers could
  // not be opened again.
  if (index == kLock1 || index == kLock2) return true;
  const bool unlocked = registers_[kLock1] == 0x48 && registers_[kLock2] == 0xA5;
  // CR35 is itself an extended register, so the keys must be in place before its timing locks can
  // be cleared. After power-on, changing CR07 takes CR38=48h, CR39=A5h, CR35 bit 4 cleared and
  // CR11 bit 7 cleared.
  if (index >= 0x30 && !unlocked) return false;
  const BYTE timing = registers_[kTimingLock];
  if (index <= 0x07 && (registers_[kVerticalEnd] & 0x80) != 0) return false;
  if ((index == kOverflow || index == kVerticalOverflow) && (timing & 0x10) != 0) return false;
  if (index == kHorizontalOverflow && (timing & 0x20) != 0) return false;
  return true;
}

void S3Crtc::Write(BYTE value) {
  // A write to a locked register is dropped without any sign to the program; reading the register
  // back shows the old value.
  if (Writable(index_)) registers_[index_] = value;
}

const char* MonitorStateName(MonitorState state) {
  switch (state) {
    case MonitorState::On: return "on";
    case MonitorState::Standby: return "standby";
    case MonitorState::Suspend: return "suspend";
    case MonitorState::Off: return "off";
  }
  return "on";
}

void DisplayPower::Reset(int monitors, bool vesa) {
  std::lock_guard lock(mutex_);
  // Any count other than 2 becomes 1, which keeps the division by monitors_ and the array indexes
  // valid.
  monitors_ = monitors == 2 ? 2 : 1;
  vesa_ = vesa;
  selected_ = 1;
  last_46e8_ = last_73c8_ = 0;
  crtc_.fill(S3Crtc{});
  vesa_state_.fill(kVesaOn);
  trace_.clear();
  // The next DAC access reads the system palette afresh.
  dac_loaded_ = false;
  dac_changed_ = false;
  published_.fill(MonitorState::On);
}

void DisplayPower::LoadDacLocked() {
  // Loads once and expects mutex_ to be held. system_ keeps the palette as it was at loading, the
  // baseline against which Publish measures the DAC.
  if (dac_loaded_) return;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  GetSystemPaletteEntries(screen, 0, 256, system_.data());
  DeleteDC(screen);
  dac_ = system_;
  dac_loaded_ = true;
}

void DisplayPower::GetDac(WORD first, WORD count, PALETTEENTRY* entries) {
  std::lock_guard lock(mutex_);
  LoadDacLocked();
  Record("GetPalette " + std::to_string(first) + " " + std::to_string(count));
  // Entries past 255 are skipped: first 250 with count 10 fills six entries and leaves the last
  // four of the caller's buffer untouched.
  for (WORD i = 0; i < count && first + i < 256; ++i) entries[i] = dac_[first + i];
}

void DisplayPower::SetDac(WORD first, WORD count, const PALETTEENTRY* entries) {
  {
    // The lock lives in its own block because Publish takes the same non-recursive mutex and would
    // otherwise deadlock.
    std::lock_guard lock(mutex_);
    LoadDacLocked();
    Record("SetPalette " + std::to_string(first) + " " + std::to_string(count));
    for (WORD i = 0; i < count && first + i < 256; ++i) dac_[first + i] = entries[i];
    dac_changed_ = true;
  }
  Publish();
}

void DisplayPower::Publish() {
  if (!Session::Running()) return;  // no screen to tell
  present::DisplayOutput output;
  {
    std::lock_guard lock(mutex_);
    std::array<MonitorState, kMaxMonitors> now{};
    // A monitor that is not there counts as On here, though StateLocked calls it Off, so it never
    // looks like a change or a dark area.
    for (int m = 1; m <= kMaxMonitors; ++m) now[static_cast<std::size_t>(m - 1)] = m <= monitors_ ? StateLocked(m) : MonitorState::On;
    // Most register writes leave the monitors as they were, and this return spares the screen an
    // update. dac_changed_ lets a new palette through even when no monitor changed.
    if (now == published_ && !dac_changed_) return;
    published_ = now;
    dac_changed_ = false;
    const gfx::Surface* screen = gdi::DisplaySurface();
    const int width = screen != nullptr ? screen->width() : 640;
    const int height = screen != nullptr ? screen->height() : 480;
    const int share = width / monitors_;
    for (int m = 1; m <= monitors_; ++m) {
      const MonitorState state = now[static_cast<std::size_t>(m - 1)];
      if (state == MonitorState::On) continue;
      // With two monitors on a screen 1024 wide the share is 512, so a dark monitor 2 covers 512
      // to 1024.
      output.dark.push_back(gfx::Rect{(m - 1) * share, 0, m * share, height});
      if (!output.title.empty()) output.title += ", ";
      output.title += "monitor " + std::to_string(m) + " " + MonitorStateName(state);
    }
    // Colours are remapped only on a 256-colour screen, and only after something has read or set
    // the DAC.
    if (dac_loaded_ && gdi::ScreenBitsPerPixel() == 8) {
      output.mapped = true;
      // Each channel: the system palette's value to the DAC's, in between by straight lines.
      for (int c = 0; c < 3; ++c) {
        std::array<int, 256> to{};
        to.fill(-1);
        for (std::size_t i = 0; i < 256; ++i) {
          const BYTE from = c == 0 ? system_[i].peRed : c == 1 ? system_[i].peGreen : system_[i].peBlue;
          const BYTE value = c == 0 ? dac_[i].peRed : c == 1 ? dac_[i].peGreen : dac_[i].peBlue;
          // Several palette entries may share a channel value; the first one decides what it maps
          // to.
          if (to[from] < 0) to[from] = value;
        }
        // Both ends need a value, or the loop below would have nothing to draw its lines from or
        // to. An end without a palette entry maps to itself.
        if (to[0] < 0) to[0] = 0;
        if (to[255] < 0) to[255] = 255;
        int last = 0;
        for (int v = 1; v < 256; ++v) {
          if (to[static_cast<std::size_t>(v)] < 0) continue;
          // Fills the gap between two known values. With 0 mapped to 0 and 128 mapped to 64, value
          // 64 becomes 0 + 64 * 64 / 128 = 32.
          for (int g = last + 1; g < v; ++g)
            to[static_cast<std::size_t>(g)] = to[static_cast<std::size_t>(last)] +
                (to[static_cast<std::size_t>(v)] - to[static_cast<std::size_t>(last)]) * (g - last) / (v - last);
          last = v;
        }
        for (std::size_t v = 0; v < 256; ++v) output.channels[static_cast<std::size_t>(c)][v] = static_cast<BYTE>(to[v]);
      }
      // A DAC that holds the system palette again leaves the picture as it is.
      bool identity = true;
      for (const auto& channel : output.channels)
        for (std::size_t v = 0; v < 256; ++v) identity = identity && channel[v] == v;
      output.mapped = !identity;
    }
  }
  // An output with no dark areas and no mapping is sent too, since that is how the screen learns
  // that the monitors are back on.
  user::SetDisplayOutput(std::move(output));
}

BYTE DisplayPower::In(WORD port) {
  std::lock_guard lock(mutex_);
  S3Crtc& crtc = crtc_[static_cast<std::size_t>(selected_ - 1)];
  // Ports other than the CRTC pair, the two select ports included, read as FFh.
  BYTE value = 0xFF;
  if (port == kCrtcIndex) value = crtc.index();
  if (port == kCrtcData) value = crtc.Read();
  Record(PortLine("in", port, value));
  return value;
}

void DisplayPower::Out(WORD port, BYTE value) {
  WritePort(port, value);
  // Only a data write can alter a register, so index and select writes need no publishing.
  // WritePort has released the mutex by now.
  if (port == kCrtcData) Publish();
}

void DisplayPower::WritePort(WORD port, BYTE value) {
  std::lock_guard lock(mutex_);
  Record(PortLine("out", port, value));
  S3Crtc& crtc = crtc_[static_cast<std::size_t>(selected_ - 1)];
  switch (port) {
    case kCrtcIndex: crtc.set_index(value); break;
    case kCrtcData: crtc.Write(value); break;
    case kBoardEnable:
      // Board 1 answers once the select port holds 01h and the board is enabled again.
      if (value == 0x08 && last_73c8_ == 0x01) selected_ = 1;
      // Stored after the test and used by the one under kBoardSelect: 00h here, then 02h on 73C8h,
      // selects board 2. A write of 08h in between breaks the sequence.
      last_46e8_ = value;
      break;
    case kBoardSelect:
      // Board 2 answers when 02h follows a disabled board 1.
      if (value == 0x02 && last_46e8_ == 0x00 && monitors_ == 2) selected_ = 2;
      // The counterpart for board 1: 01h here, then 08h on 46E8h.
      last_73c8_ = value;
      break;
    default: break;
  }
}

bool DisplayPower::VesaCall(BYTE bl, BYTE& bh) {
  const bool answered = AnswerVesa(bl, bh);
  // Only a successful set can change a monitor; the capability and get calls leave the picture
  // alone.
  if (answered && bl == 1) Publish();
  return answered;
}

bool DisplayPower::AnswerVesa(BYTE bl, BYTE& bh) {
  std::lock_guard lock(mutex_);
  Record("int10 4F10 bl=" + std::to_string(bl) + " bh=" + std::to_string(bh));
  // The call is already in the trace by now, so calls to an absent service show up there too.
  if (!vesa_) return false;
  BYTE& state = vesa_state_[static_cast<std::size_t>(selected_ - 1)];
  switch (bl) {
    case 0: bh = 0x70; return true;  // standby, suspend and off
    case 1:
      // A value such as 3 is refused and the stored state stays as it was.
      if (bh != kVesaOn && bh != kVesaStandby && bh != kVesaSuspend && bh != kVesaOff) return false;
      state = bh;
      return true;
    case 2: bh = state; return true;
    default: return false;
  }
}

void DisplayPower::Select(int board) {
  std::lock_guard lock(mutex_);
  Record("route " + std::to_string(board));
  // Asking for board 2 when there is only one leaves the selection unchanged.
  if (board == 1 || (board == 2 && monitors_ == 2)) selected_ = board;
}

MonitorState DisplayPower::state(int monitor) const {
  std::lock_guard lock(mutex_);
  return StateLocked(monitor);
}

MonitorState DisplayPower::StateLocked(int monitor) const {
  if (monitor < 1 || monitor > monitors_) return MonitorState::Off;
  const S3Crtc& crtc = crtc_[static_cast<std::size_t>(monitor - 1)];
  // Both bits are needed to lose the vertical sync: CR07=9Fh alone keeps it, and adding CR5E=10h
  // drops it. If CR5D bit 4 is set as well, the monitor is Off.
  const bool no_vsync = (crtc.reg(kOverflow) & 0x80) != 0 && (crtc.reg(kVerticalOverflow) & 0x10) != 0;
  const bool no_hsync = (crtc.reg(kHorizontalOverflow) & 0x10) != 0;
  // A VESA state other than on wins over the registers, which count only once the service has set
  // the board back to on.
  switch (vesa_state_[static_cast<std::size_t>(monitor - 1)]) {
    case kVesaStandby: return MonitorState::Standby;
    case kVesaSuspend: return MonitorState::Suspend;
    case kVesaOff: return MonitorState::Off;
    default: break;
  }
  if (no_vsync && no_hsync) return MonitorState::Off;
  if (no_vsync) return MonitorState::Suspend;
  if (no_hsync) return MonitorState::Standby;
  return MonitorState::On;
}

BYTE DisplayPower::crtc(int monitor, BYTE index) const {
  std::lock_guard lock(mutex_);
  return crtc_[static_cast<std::size_t>(monitor == 2 ? 1 : 0)].reg(index);
}

std::vector<std::string> DisplayPower::Trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

void DisplayPower::ClearTrace() {
  std::lock_guard lock(mutex_);
  trace_.clear();
}

// Expects mutex_ to be held, as its callers do; locking it here would deadlock.
void DisplayPower::Record(std::string line) { trace_.push_back(std::move(line)); }

DisplayPower& TheDisplayPower() {
  static DisplayPower power;
  return power;
}

void InstallDisplayPower(int monitors, bool vesa) {
  DisplayPower& power = TheDisplayPower();
  // Resetting before the ports are attached means the first access already meets the power-on
  // state.
  power.Reset(monitors, vesa);
  ports::Attach(kCrtcIndex, 2, std::make_shared<BoardPorts>(power, kCrtcIndex));
  ports::Attach(kBoardEnable, 1, std::make_shared<BoardPorts>(power, kBoardEnable));
  ports::Attach(kBoardSelect, 1, std::make_shared<BoardPorts>(power, kBoardSelect));
  // Installed whatever vesa says. When VesaCall fails, AX and BH stay as the caller set them, and
  // the missing 004Fh in AX tells the program that the call was not carried out.
  dos::SetInterruptHandler(0x10, 0x4F10, [](REGS& regs, SREGS&) {
    BYTE bh = regs.h.bh;
    if (TheDisplayPower().VesaCall(regs.h.bl, bh)) {
      regs.x.ax = 0x004F;
      regs.h.bh = bh;
    }
  });
}

}  // namespace orv::outside
