// Radio: the sound card's tuner. The controller's port is probed for presence and version only;
// the tuner commands go through the card's auxiliary device.
#include "drivers/radio/qxradio/radio.h"

#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/clock.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/ports/ports.h"
#include "drivers/radio/qxradio/tlv_radio.h"

namespace qxradio {

namespace {

// Tuning and status travel as auxiliary-device messages, and the code keeps its view of the
// station in two copies, current and reported. Init has to run first, because it finds the port,
// sets the step and divisor that later calls use, and starts the tuner. After that a tune call
// clears the RDS state and sends the frequency, and GetStatus reads the tuner, compares with the
// reported copy and returns just the differences as change bits. The RDS routines of the same
// class add their bits to that mask.
constexpr const char* kTag = "BOLT";
constexpr UINT kTunerMessage = 0x4403;
constexpr WORD kMaker = 66;
constexpr WORD kProduct = 16;
enum : DWORD { kInitDecoder = 0, kMute = 1, kStereo = 2, kTune = 3, kReadStatus = 6 };
constexpr BYTE kIdentify = 0xF2;
constexpr BYTE kVersion = 0xF1;
constexpr BYTE kRdsReset = 8;
// The controller's status port is read this often while it is busy.
constexpr DWORD kAciPollMs = 50;
// One tick of the tick count the card was timed by.
constexpr DWORD kLegacyTickMs = 55;
constexpr DWORD kSettleMs = 40;

}  // namespace

// The caller owns the object and must call Init before tuning. An id of 0, which QXENABLE uses
// after a failed configuration read, gets nullptr.
Radio* Radio::Open(DWORD hardwareId) {
  if (hardwareId == kHardwareSoundCard) return new Radio();
  if (hardwareId == kHardwareDspCard) return new TLVRadio();
  return nullptr;
}

Radio::Radio() { Trace(kTag, "Constructor for Radio()", "%s", ""); }

Radio::~Radio() {
  state = 2;
  initialised = 0;
  Trace(kTag, "Destructor for Radio", "%s", "");
}

// Callers read the answer in two ways: TunerInit and SetScanFreq take it as an error code,
// GetStatus as status bits.
DWORD Radio::TunerMessage(DWORD command, DWORD value) {
  return auxOutMessage(static_cast<UINT>(auxDevice), kTunerMessage, command, value);
}

// Bit 0 of the port at base + 2 means busy. It is tested before each wait, so an idle controller
// costs no delay, while 10 tries on a busy one take about 500 ms.
BOOL Radio::WaitAci(int tries) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    if ((_inp(static_cast<WORD>(aciPort + 2)) & 1) == 0) return TRUE;
    orv::WaitForTicks(kAciPollMs);
  }
  return FALSE;
}

BOOL Radio::WaitAciTick() {
  const DWORD start = GetTickCount();
  for (;;) {
    if ((_inp(static_cast<WORD>(aciPort + 2)) & 1) == 0) return TRUE;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x27 it is
    // 55, so the wait ends on time.
    if (GetTickCount() - start >= kLegacyTickMs) return FALSE;
    orv::WaitForTicks(1);
  }
}

BOOL Radio::FindAciPort() {
  Trace(kTag, "Init()", "get ACI port");
  for (WORD base : {WORD{0x344}, WORD{0x354}}) {
    // WaitAci reads the member, not the loop variable, so the candidate must be stored before the
    // first wait.
    aciPort = base;
    bool answered = WaitAci(10) != FALSE;
    _outp(base, kIdentify);
    // The wait stands left of && so that it runs even after an earlier timeout. A base that stays
    // busy therefore costs 10 + 10 + 5 polls of 50 ms, about 1.25 s.
    answered = WaitAci(10) != FALSE && answered;
    (void)_inp(static_cast<WORD>(base + 1));
    _outp(base, 0);
    answered = WaitAci(5) != FALSE && answered;
    if (answered) {
      Trace(kTag, "Init()", "found ACI port 0x%X", base);
      return TRUE;
    }
  }
  aciPort = 0;
  Trace(kTag, "Init()", "NO ACI mixport found");
  return FALSE;
}

// Returns -1 when there is no device or none matches. Devices whose capabilities cannot be read
// are skipped.
int Radio::FindAuxDevice() {
  const UINT count = auxGetNumDevs();
  // A lone device is the card's.
  if (count == 1) return 0;
  for (UINT device = 0; device < count; ++device) {
    AUXCAPS caps{};
    if (auxGetDevCaps(device, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (caps.wMid == kMaker && caps.wPid == kProduct) return static_cast<int>(device);
  }
  return -1;
}

BOOL Radio::Init() {
  Trace(kTag, "Init()", "%s", "");
  if (!FindAciPort()) return FALSE;
  Trace(kTag, "Init()", "Attempt to determine the ACI type");
  // With these defaults 87.50 MHz, held as 8750, is sent as 875 and a scan moves by 100 kHz. A
  // version above 5 sends 8750 itself and moves by 50 kHz.
  scanStep = 10;
  frequencyUnit = 10;
  bool known = WaitAciTick() != FALSE;
  _outp(aciPort, kVersion);
  known = WaitAciTick() != FALSE && known;
  const BYTE version = _inp(static_cast<WORD>(aciPort + 1));
  if (version > 5) {
    Trace(kTag, "Init()", "New Version of the ACI, use 50 KHz stepping");
    scanStep = 5;
    frequencyUnit = 1;
  } else {
    Trace(kTag, "Init()", "Old Version of the ACI, use 100 KHz stepping");
  }
  BYTE country = 0;
  if (CONFIGREADITEM("\\hardware\\devices\\radio\\countrycode", CONFIG_BYTE, &country, sizeof country) == CONFIG_OK &&
      country == 1) {
    // Overrides the step of either version with 200 kHz; the divisor stays as the version set it.
    scanStep = 20;
  }
  TunerInit();
  if (!known) {
    Trace(kTag, "Init()", "Failed to determine the ACI type");
    return FALSE;
  }
  return TRUE;
}

// A step that fails is traced and the next one still runs; the caller gets no result. The mute
// comes last, so the tuner is asked to start silent.
void Radio::TunerInit() {
  Trace(kTag, "tunerInit", "%s", "");
  initialised = 0;
  auxDevice = FindAuxDevice();
  if (auxDevice < 0) Trace(kTag, "tunerInit", "ERROR:FindVexaAux failed");
  if (TunerMessage(kInitDecoder, 0) != 0) Trace(kTag, "tunerInit", "ERROR:tuner RDSInit failed");
  initialised = 1;
  if (TunerMessage(kStereo, 1) != 0) Trace(kTag, "tunerInit", "ERROR:tuner SetStereo failed");
  if (TunerMessage(kMute, 1) != 0) Trace(kTag, "tunerInit", "ERROR:tuner SetMute failed");
}

// Clearing reported as well makes the next name or text count as a change, even if it equals the
// one before the retune.
void Radio::ResetRds() {
  current = RdsState{};
  reported = RdsState{};
}

void Radio::Tune(WORD frequency) { lastStatus = static_cast<WORD>(TunerMessage(kTune, frequency / frequencyUnit)); }

// Moves only the stored frequency and returns the step, not the new frequency. Nothing is sent to
// the tuner and no band end is applied here.
WORD Radio::ScanNext() {
  currentFrequency = static_cast<WORD>(currentFrequency + scanStep);
  Trace(kTag, "ScanNext", "%u", currentFrequency);
  return scanStep;
}

WORD Radio::GetStatus() {
  changes = 0;
  const DWORD a = TunerMessage(kReadStatus, 1);
  lastStatus = static_cast<WORD>(a);
  // Either bit counts as signal: 0x80 and 0x40 both give 1, and only a status with both clear
  // gives 0.
  const BYTE signalNow = (a & 0x80) != 0 ? 1 : static_cast<BYTE>((a >> 6) & 1);
  current.signal = signalNow;
  signal = signalNow;
  if (signalNow != reported.signal) changes |= kChangeSignal;
  reported.signal = signalNow;
  const DWORD b = TunerMessage(kReadStatus, 0);
  const BYTE noStation = static_cast<BYTE>((b >> 7) & 1);
  current.notTuned = noStation;
  notTuned = noStation;
  // The tuned state shares its change bit with the station name, so a caller must look at both
  // when it is set.
  if (noStation != reported.notTuned) changes |= kChangeName;
  reported.notTuned = noStation;
  ParseRds(&changes);
  return changes;
}

WORD Radio::SetFrequency(WORD frequency) {
  Trace(kTag, "SetFrequency", "MESSAGE: ScanFrequency: Current scan frequence = %d", frequency);
  SendCommand(kRdsReset);
  ResetRds();
  Tune(frequency);
  // The status read below would otherwise follow the tune command at once.
  orv::WaitForTicks(kSettleMs);
  GetStatus();
  // Replaces what GetStatus stored with bits 7 and 6 of its first read, which lastStatus still
  // holds. For 0x80 that gives notTuned 1 and signal 0.
  notTuned = (lastStatus >> 7) & 1;
  signal = (lastStatus >> 6) & 1;
  return notTuned;
}

// Neither waits nor reads the status: notTuned stays 1 until a later GetStatus, and the tuner's
// answer goes straight back to the caller.
WORD Radio::SetScanFreq(WORD frequency) {
  Trace(kTag, "SetScanFreq", "Desired scan frequency %u", frequency);
  SendCommand(kRdsReset);
  ResetRds();
  notTuned = 1;
  const auto answer = static_cast<WORD>(TunerMessage(kTune, frequency / frequencyUnit));
  if (answer == MMSYSERR_BADDEVICEID) Trace(kTag, "SetScanFreq", "ERROR: Bad device Id");
  if (answer == MMSYSERR_NODRIVER) Trace(kTag, "SetScanFreq", "ERROR: No driver present");
  return answer;
}

void Radio::BeginScan(WORD scanDirection, WORD frequency) {
  direction = scanDirection;
  scanStartFrequency = frequency;
  stationName[0] = '\0';
  ResetRds();
  notTuned = 1;
}

// BeginScan saves the frequency that CancelScan later returns to.
WORD Radio::StartScan(WORD scanDirection, WORD frequency) {
  Trace(kTag, "StartScan", "%u", frequency);
  BeginScan(scanDirection, frequency);
  const auto answer = static_cast<WORD>(TunerMessage(kTune, frequency / frequencyUnit));
  scanning = 1;
  scanning2 = 1;
  return answer;
}

WORD Radio::CancelScan() {
  Trace(kTag, "CancelScan", "%u", scanStartFrequency);
  scanning = 0;
  currentFrequency = scanStartFrequency;
  stationName[0] = '\0';
  // The reported copy is kept, so the GetStatus below still compares with what was last reported.
  current = RdsState{};
  SendCommand(kRdsReset);
  Tune(scanStartFrequency);
  TunerMessage(kMute, muteWord);
  GetStatus();
  signal = (lastStatus >> 6) & 1;
  notTuned = (lastStatus >> 7) & 1;
  SendCommand(kRdsReset);
  return static_cast<WORD>(DataReady());
}

// This card's decoder is asked from ParseRds during GetStatus, so there is nothing to fetch
// beforehand.
WORD Radio::PollDecoder() { return 0; }

WORD Radio::SetMute(WORD on) { return static_cast<WORD>(TunerMessage(kMute, on)); }

}  // namespace qxradio
