// TLVRadio's bus, its port, the tuner and the status it reports.
#include "drivers/radio/qxradio/tlv_radio.h"

#include <chrono>
#include <cstring>

#include "platform/configmg/configmg.h"
#include "platform/dos/dos.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/kernel/task.h"
#include "platform/ports/ports.h"

namespace qxradio {

namespace {

// Drives an FM tuner and its RDS decoder by switching a clock and a data line through one I/O
// port, in the manner of an I2C bus. Init must succeed before tuning, since it finds the port, the
// tuner's type and its address. Tuning goes through SetStation, which restarts RDS, writes the
// frequency divider and reads signal bits from the same port. StatusWord turns those bits into the
// word kept in lastStatus, from which UpdateFlags and GetStatus derive the flags; GetStatus also
// compares them with what was last reported and returns the differences.
constexpr BYTE kClock = 0x01;
constexpr BYTE kData = 0x02;
// The clock line as read back: it stays 0 while a device holds the clock low, whatever was written
// to kClock.
constexpr BYTE kClockIn = 0x10;
constexpr BYTE kMuteBit = 0x40;
constexpr BYTE kTuner = 200;
constexpr BYTE kSecondTuner = 112;
constexpr WORD kIntermediate = 214;
constexpr WORD kChangeLevel = 0x0004;
constexpr WORD kDefaultPorts[] = {0x310, 0x320};
// The node the card's set-up enters; ORVREGSCAN keeps TUNER.INI pointing at it.
constexpr const char* kDefaultRegPath = "VXA0B17_DEV0002\\6401000";
// Each bus transition waits this long on the real clock.
constexpr DWORD kBusDelayMicroseconds = 2;
// These limits count port reads, not time, so a dead bus ends a wait instead of hanging the
// driver.
constexpr int kClockWaits = 200;
constexpr int kAcknowledgeWaits = 399;

bool VirtualTime() { return orv::Session::Get().clock().mode() == orv::SessionClock::Mode::Virtual; }

}  // namespace

// scanStep and frequencyUnit are equal, so one scan step moves the tuner's divider by exactly one:
// 8750 to 8755 takes it from 1964 to 1965.
TLVRadio::TLVRadio() {
  state = 3;
  scanStep = 5;
  frequencyUnit = 5;
  Trace(kTraceTag, "Constructor for TLVRadio()", "%s", "");
}

TLVRadio::~TLVRadio() {
  Trace(kTraceTag, "Destructor for Radio", "%s", "");
  state = 4;
}

void TLVRadio::Delay() const {
  if (delayCount == 0) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayCount);
  while (std::chrono::steady_clock::now() < until) {
  }
}

void TLVRadio::Out(BYTE value) {
  _outp(port, value);
  Delay();
}

BYTE TLVRadio::In() const { return _inp(port); }

// Data falls while the clock is high, which marks a start. Raising both lines first also makes
// this work after an operation that ended without Stop.
void TLVRadio::Start() {
  Out(kClock | kData);
  Out(kClock);
  startWord = kClock;
}

void TLVRadio::Stop() {
  Out(kClock);
  Out(kClock | kData);
  stopWord = kClock | kData;
}

// Sends the high bit first, changing data only while the clock is low. The wait budget is shared
// by all eight bits; once it is used up, the remaining bits go out without waiting.
void TLVRadio::SendAddress(BYTE address) {
  waitCount_ = kClockWaits;
  for (int bit = 7; bit >= 0; --bit) {
    const auto b = static_cast<BYTE>(((address >> bit) & 1) * kData);
    Out(b);
    Out(b | kClock);
    // The device holds the clock low until it is ready.
    while ((In() & kClockIn) == 0 && waitCount_ > 0) --waitCount_;
    Out(b);
  }
}

void TLVRadio::SendData(BYTE byte) {
  for (int bit = 7; bit >= 0; --bit) {
    const auto b = static_cast<BYTE>(((byte >> bit) & 1) * kData);
    Out(b);
    Out(b | kClock);
    Out(b);
  }
}

// Releases the data line so the device can pull it low, then raises the clock and samples. Only
// the last read, taken after the clock wait, decides; the earlier ones just give the device time.
// The clock is left low for the next byte.
BOOL TLVRadio::Acknowledged() {
  Out(kData);
  BYTE seen = In();
  for (int read = 1; read < 31 && (seen & kData) != 0; ++read) seen = In();
  Out(kClock | kData);
  for (int read = 0; read < kAcknowledgeWaits && (seen & kClockIn) == 0; ++read) seen = In();
  seen = In();
  Out(kData);
  return (seen & kData) == 0;
}

// Data stays released so that the device can drive it, and each bit is sampled while the clock is
// high. The byte's acknowledge is not sent here; that is SendAcknowledge's part.
BYTE TLVRadio::ReceiveByte() {
  waitCount_ = kClockWaits;
  BYTE byte = 0;
  for (int bit = 7; bit >= 0; --bit) {
    Out(kClock | kData);
    while ((In() & kClockIn) == 0 && waitCount_ > 0) --waitCount_;
    const BYTE seen = In();
    byte = static_cast<BYTE>(byte << 1 | ((seen & kData) != 0 ? 1 : 0));
    Out(kData);
  }
  return byte;
}

// Zero pulls data low to acknowledge; any other value leaves it high. Data is released at the end,
// or the device could not drive the next byte.
void TLVRadio::SendAcknowledge(BYTE notAcknowledge) {
  const auto a = static_cast<BYTE>((notAcknowledge != 0 ? 1 : 0) * kData);
  Out(a);
  Out(a | kClock);
  for (int read = 0; read < kAcknowledgeWaits && (In() & kClockIn) == 0; ++read) {
  }
  Out(a);
  Out(kData);
}

// Returns 0 once every byte is acknowledged. At the first refusal it returns kBusError without a
// Stop, and the remaining bytes are not sent.
WORD TLVRadio::WriteBytes(BYTE address, const BYTE* bytes, int count) {
  Start();
  SendAddress(address);
  if (!Acknowledged()) return kBusError;
  for (int index = 0; index < count; ++index) {
    SendData(bytes[index]);
    if (!Acknowledged()) return kBusError;
  }
  Stop();
  return 0;
}

// The wait is the real clock's, a few microseconds a transition; virtual time spends none.
void TLVRadio::CheckBestDelay() {
  Trace(kTraceTag, "CheckBestDelay", "%s", "");
  delayCount = VirtualTime() ? 0 : kBusDelayMicroseconds;
  Trace(kTraceTag, "CheckBestDelay", "Bestdelay = %ul", static_cast<unsigned>(delayCount));
}

// Leaves port set to the candidate even when nothing answers, so the search can end at the first
// TRUE with port already right. Stop is sent in both cases, unlike in WriteBytes.
BOOL TLVRadio::PortAnswers(WORD candidate) {
  port = candidate;
  Start();
  SendAddress(kDecoderAddress);
  const BOOL answered = Acknowledged();
  Stop();
  return answered;
}

// Without mwave.ini in the Windows directory it fails before touching a port. Otherwise it tries
// the Configuration Manager's port first, then the defaults in order.
BOOL TLVRadio::FindPort() {
  Trace(kTraceTag, "FindZeruzoPort", "%s", "");
  char path[260];
  const UINT length = GetWindowsDirectory(path, sizeof path);
  if (length == 0 || length >= sizeof path) return FALSE;
  lstrcpyn(path + length, "\\mwave.ini", static_cast<int>(sizeof path - length));
  OFSTRUCT found{};
  if (OpenFile(path, &found, OF_EXIST) == HFILE_ERROR) return FALSE;

  // The result is ignored: if the scan did not run or TUNER.INI has no entry, the default path
  // below is used.
  WinExec("ORVREGSCAN.exe", SW_HIDE);
  char regPath[201];
  GetPrivateProfileString("Config", "RegPath", kDefaultRegPath, regPath, sizeof regPath, "TUNER.INI");
  char deviceId[220];
  orv::FormatBounded(deviceId, sizeof deviceId, "ISAPNP\\%s", regPath);

  Trace(kTraceTag, "FindZeruzoPort", "Attempt to read config from ConfigMngr");
  REGS regs{};
  regs.x.ax = orv::dos::kGetDeviceEntryPoint;
  regs.x.bx = kConfigManagerDevice;
  int86(0x2F, &regs, &regs);
  const auto entry = reinterpret_cast<orv::dos::VXDENTRY>(regs.x.ptr);
  // A null entry point means no Configuration Manager, as on Windows 3.1, and the search goes on
  // to the default ports.
  if (entry != nullptr) {
    DEVNODE node = 0;
    CM_LOCATE_DEVNODE_ARGS locate{&node, deviceId, 0};
    REGS call{};
    call.x.ax = CM_LOCATE_DEVNODE;
    call.x.ptr = reinterpret_cast<DWORD_PTR>(&locate);
    entry(&call);
    if (call.x.ax == CR_SUCCESS) {
      CMCONFIG config{};
      CM_GET_ALLOC_CONFIG_ARGS allocated{&config, node, 0};
      call = REGS{};
      call.x.ax = CM_GET_ALLOC_CONFIG;
      call.x.ptr = reinterpret_cast<DWORD_PTR>(&allocated);
      entry(&call);
      if (call.x.ax == CR_SUCCESS) {
        WORD base = 0;
        std::memcpy(&base, reinterpret_cast<const BYTE*>(&config) + offsetof(CMCONFIG, wIOPortBase), sizeof base);
        // Traced before the probe, so this line also appears for a port that then does not answer.
        Trace(kTraceTag, "FindZeruzoPort", "Zeruzo port is %x", base);
        if (PortAnswers(base)) return TRUE;
      }
    }
  }
  Trace(kTraceTag, "FindZeruzoPort", "Plug and play not found, use default");
  for (WORD candidate : kDefaultPorts) {
    if (PortAnswers(candidate)) return TRUE;
  }
  return FALSE;
}

WORD TLVRadio::WriteControl() {
  const BYTE bytes[] = {4, control, 0, 0xA0};
  return WriteBytes(tunerAddress, bytes, 4);
}

BOOL TLVRadio::Init() {
  Trace(kTraceTag, "Init", "%s", "");
  CheckBestDelay();
  if (!FindPort()) {
    Trace(kTraceTag, "Init", "ERROR: Could not find the zeruzo piggy");
    return FALSE;
  }
  Trace(kTraceTag, "Init", "Determine Tuner type");
  tunerType = 0;
  // An address alone, followed by Stop, is enough to see whether a device is there. The first kind
  // is preferred if both would answer.
  Start();
  SendAddress(kTuner);
  if (Acknowledged()) {
    Stop();
    tunerType = 1;
  } else {
    Start();
    SendAddress(kSecondTuner);
    if (Acknowledged()) {
      Stop();
      tunerType = 2;
    }
  }
  if (tunerType == 0) {
    Trace(kTraceTag, "Init", "ERROR: Could not find a tuner");
    return FALSE;
  }
  if (tunerType == 1) {
    tunerAddress = kTuner;
    control = 0;
    WriteControl();
  } else {
    tunerAddress = kSecondTuner;
  }
  InitDecoder();
  initialised = 1;
  return TRUE;
}

// Bits 2 and 3 of the port are the level, and bit 0 flips the signal bit. Level 3 gives 0x7F, or
// level 2 with bit 0 set gives 0x7E ^ 0x40 = 0x3E. Level 0 gives 0xFC, whose bit 7 means not
// tuned. A tuner of the second kind always reads as not tuned.
WORD TLVRadio::StatusWord(BYTE s) const {
  if (tunerType != 1) return 0xFFFF;
  WORD status = (s & 0x0C) != 0 ? static_cast<WORD>(0x7C + ((s >> 2) & 3)) : WORD{0xFC};
  if (s & 1) status ^= 0x40;
  return status;
}

WORD TLVRadio::SetStation(WORD frequency) {
  Trace(kTraceTag, "zeruzoSetStation()", "%u", frequency);
  RestartRds();
  if (tunerType != 1) return 0;
  Trace(kTraceTag, "TemicSetFreq", "%u", frequency);
  // For 9600 this is 1920 + 214 = 2134, or 0x0856, sent high byte first. The division drops any
  // remainder below frequencyUnit.
  const auto n = static_cast<WORD>(frequency / frequencyUnit + kIntermediate);
  const BYTE bytes[] = {0x0C, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n & 0xFF)};
  if (WriteBytes(tunerAddress, bytes, 3) != 0) Trace(kTraceTag, "TemicSetFreq", "ERROR: No acknowledge from module");
  Delay();
  const BYTE s = In();
  if ((s & 0x0C) == 0) {
    // No station: the tuner is never left muted on silence.
    control = static_cast<BYTE>(control & ~kMuteBit);
    WriteControl();
  }
  return StatusWord(s);
}

void TLVRadio::UpdateFlags() {
  signal = (lastStatus >> 6) & 1;
  notTuned = (lastStatus >> 7) & 1;
}

// Each value is compared with reported before it is overwritten, so a change is returned once. The
// level is scaled to 0, 4, 8 or 12, and signal becomes 2 when nothing is tuned. ReportRds gets the
// same mask to add to.
WORD TLVRadio::GetStatus() {
  changes = 0;
  lastStatus = StatusWord(In());
  const auto notTunedNow = static_cast<BYTE>((lastStatus >> 7) & 1);
  const auto signalNow = static_cast<BYTE>(notTunedNow ? 2 : (lastStatus >> 6) & 1);
  const auto levelNow = static_cast<BYTE>((lastStatus & 3) * 4);
  if (levelNow != reported.level) changes |= kChangeLevel;
  if (signalNow != reported.signal) changes |= kChangeSignal;
  if (notTunedNow != reported.notTuned) changes |= kChangeName;
  current.level = reported.level = levelNow;
  current.signal = reported.signal = signalNow;
  current.notTuned = reported.notTuned = notTunedNow;
  notTuned = notTunedNow;
  signal = signalNow;
  ReportRds(&changes);
  return changes;
}

// Only moves currentFrequency; the tuner is not written and no band limit is checked here.
WORD TLVRadio::ScanNext() {
  currentFrequency = static_cast<WORD>(currentFrequency + scanStep);
  Trace(kTraceTag, "ScanNext", "%u", currentFrequency);
  return scanStep;
}

// Unlike SetFrequency, it neither waits nor calls GetStatus, so the flags come from the read right
// after the write and the reported values stay as they were.
WORD TLVRadio::SetScanFreq(WORD frequency) {
  Trace(kTraceTag, "SetScanFreq", "%u", frequency);
  ResetRds();
  notTuned = 1;
  lastStatus = SetStation(frequency);
  UpdateFlags();
  return 0;
}

WORD TLVRadio::SetFrequency(WORD frequency) {
  Trace(kTraceTag, "SetFrequency", "%u", frequency);
  ResetRds();
  lastStatus = SetStation(frequency);
  // Gives the tuner time to settle; GetStatus then replaces the status SetStation read too early.
  orv::WaitForTicks(40);
  GetStatus();
  // Puts signal back to the plain status bit, since GetStatus stores 2 when not tuned: for 0xFC
  // the trace shows signal 1.
  UpdateFlags();
  Trace(kTraceTag, "SetFrequency", "status 0x%02X, signal %u, not tuned %u", lastStatus & 0xFF, signal, notTuned);
  return notTuned;
}

WORD TLVRadio::StartScan(WORD scanDirection, WORD frequency) {
  Trace(kTraceTag, "StartScan", "%u", frequency);
  BeginScan(scanDirection, frequency);
  lastStatus = SetStation(frequency);
  scanning = 1;
  scanning2 = 1;
  return 0;
}

// Returns to scanStartFrequency and reads the status there, so the result is 1 if that frequency
// has no station.
WORD TLVRadio::CancelScan() {
  Trace(kTraceTag, "CancelScan", "%u", scanStartFrequency);
  scanning = 0;
  currentFrequency = scanStartFrequency;
  ResetRds();
  lastStatus = SetStation(scanStartFrequency);
  GetStatus();
  UpdateFlags();
  return notTuned;
}

// Only 1 mutes; any other value unmutes. The bit is kept in control, so later WriteControl calls
// repeat it, and a failed write is not reported.
WORD TLVRadio::SetMute(WORD on) {
  control = static_cast<BYTE>(on == 1 ? control | kMuteBit : control & ~kMuteBit);
  if (tunerType == 1) WriteControl();
  return 0;
}

}  // namespace qxradio
