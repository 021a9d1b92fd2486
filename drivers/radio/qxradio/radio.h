// The tuner handler of the radio driver: class Radio drives the sound card's tuner, whose
// commands go through the card's auxiliary device and whose RDS decoder answers over a serial
// link; a subclass for another card replaces the hardware operations and keeps the shared state
// and the RDS routines.
#pragma once

#include "platform/kernel/wintypes.h"

namespace qxradio {

inline constexpr DWORD kHardwareSoundCard = 0x8005;
inline constexpr DWORD kHardwareDspCard = 0x9010;

// What the decoder delivered, kept twice: the current state and the one last reported.
struct RdsState {
  BYTE notTuned = 0;
  BYTE signal = 0;
  BYTE level = 0;
  char stationName[9] = {};
  char radioText[65] = {};
};

// Change bits of GetStatus: byte 0 (low) and byte 1 (high) of its answer.
inline constexpr WORD kChangeSignal = 0x0040;
inline constexpr WORD kChangeName = 0x0008;  // the station name or the tuned state
inline constexpr WORD kChangeText = 0x0400;  // byte 1 bit 2: the radio text

class Radio {
public:
  // The handler for a hardware id: a Radio for the sound card; none for an id without one.
  static Radio* Open(DWORD hardwareId);

  Radio();

protected:
  // The serial link of the RDS decoder and its commands.
  virtual BOOL WaitSerial();
  virtual BOOL SendCommand(BYTE command);
  virtual BOOL DataReady();
  virtual BOOL ReadByte(BYTE* value);
  virtual WORD ReadBytes(WORD count);
  virtual BOOL Command(BYTE command, WORD answerBytes);
  // The RDS part of GetStatus; the clock of group 4A; the tuner's start; the RDS-state reset.
  virtual void ParseRds(WORD* change);
  virtual void ReadClock();
  virtual void TunerInit();
  virtual void ResetRds();

public:
  virtual BOOL Init();
  virtual ~Radio();
  virtual WORD ScanNext();
  virtual WORD GetStatus();
  virtual WORD SetScanFreq(WORD frequency);
  virtual WORD SetFrequency(WORD frequency);
  virtual WORD StartScan(WORD direction, WORD frequency);
  virtual WORD CancelScan();
  virtual WORD PollDecoder();
  virtual WORD SetMute(WORD on);

  // The shared state.
  WORD state = 1;        // 1 after construction, 2 after destruction
  WORD rdsEnabled = 1;
  WORD scanStep = 10;    // 10 kHz units
  WORD frequencyUnit = 10;
  int auxDevice = -1;
  WORD lastStatus = 0;
  WORD changes = 0;
  RdsState current;
  RdsState reported;
  WORD initialised = 0;
  WORD currentFrequency = 8750;
  WORD scanStartFrequency = 8750;
  WORD lastFoundFrequency = 0;
  WORD direction = 0;
  WORD scanning = 0;
  WORD scanning2 = 0;
  WORD muteWord = 0;
  WORD notTuned = 1;
  WORD signal = 0;
  char stationName[9] = {};
  char radioText[65] = {};

protected:
  // The controller's I/O base, 0 before the probe found it.
  WORD aciPort = 0;
  // The decoder's last answer bytes.
  BYTE receive[65] = {};

  DWORD TunerMessage(DWORD command, DWORD value);
  BOOL FindAciPort();
  BOOL WaitAci(int tries);
  BOOL WaitAciTick();
  int FindAuxDevice();
  void Tune(WORD frequency);
  // What every search start does first: the direction, the start, no name, no RDS, not tuned.
  void BeginScan(WORD direction, WORD frequency);
};

// The driver's traces: "TAG: FUNCTION: TEXT\n", only while the driver talks.
void Trace(const char* tag, const char* function, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace qxradio
