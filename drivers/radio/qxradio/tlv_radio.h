// TLVRadio: the tuner board of the DSP card. Its I/O port carries a two-wire bus that the handler
// drives bit by bit (write: bit 0 clock, bit 1 data; read: bit 4 clock, bit 1 data, bits 0 and
// 2-3 the tuner's status) to the FM tuner (0xC8, or 0x70 on boards of the second kind) and the
// RDS decoder (0x20), whose raw blocks the handler assembles into the station name and the
// radio text. The port comes from the Configuration Manager's node that TUNER.INI names, or is
// one of two fixed ports.
#pragma once

#include "drivers/radio/qxradio/radio.h"

namespace qxradio {

// One block as the decoder buffers it: status (bit 3 end mark, bit 4 synchronised, bits 0-1 the
// error level, bits 5-7 the place in the group), then its two bytes.
struct RdsTriple {
  BYTE status;
  BYTE high;
  BYTE low;
};

class TLVRadio : public Radio {
public:
  static constexpr WORD kBusError = 17;  // an operation without acknowledge
  static constexpr int kTriples = 64;
  static constexpr const char* kTraceTag = "Telvar";
  static constexpr BYTE kDecoderAddress = 32;  // 33 for reading

  TLVRadio();

  BOOL Init() override;
  ~TLVRadio() override;
  WORD ScanNext() override;
  WORD GetStatus() override;
  WORD SetScanFreq(WORD frequency) override;
  WORD SetFrequency(WORD frequency) override;
  WORD StartScan(WORD direction, WORD frequency) override;
  WORD CancelScan() override;
  WORD PollDecoder() override;
  WORD SetMute(WORD on) override;

  // The bus primitives.
  void Delay() const;
  void Out(BYTE value);
  BYTE In() const;
  void Start();
  void Stop();
  void SendAddress(BYTE address);
  void SendData(BYTE byte);
  BOOL Acknowledged();
  BYTE ReceiveByte();
  void SendAcknowledge(BYTE notAcknowledge);
  // Start, address, the bytes, each acknowledged, stop; kBusError without a stop on a missing
  // acknowledge.
  WORD WriteBytes(BYTE address, const BYTE* bytes, int count);

  // Port finding, the delay and the tuner.
  BOOL FindPort();
  BOOL PortAnswers(WORD candidate);
  void CheckBestDelay();
  WORD WriteControl();
  WORD SetStation(WORD frequency);
  WORD StatusWord(BYTE port) const;

  // The RDS decoder (the restart at every tune and search step) and the group assembler.
  WORD InitDecoder();
  void RestartRds();
  void Assemble(const RdsTriple& triple);
  void TextCheck(BYTE flag);
  void DropGroup();
  void EmptyAssembly();
  void ReportRds(WORD* change);
  void UpdateFlags();

  WORD port = 0x310;
  DWORD delayCount = 90;
  WORD tunerType = 0;
  BYTE tunerAddress = 0;
  BYTE control = 0;
  BYTE startWord = 0;
  BYTE stopWord = 0;

  RdsTriple triples[kTriples] = {};
  int tripleCount = 0;
  WORD groupB = 0;
  BOOL groupInProgress = FALSE;
  char name[9] = {};
  char text[65] = {};
  BYTE textFlag = 0;
  WORD nameGroupB = 0;
  BYTE clock[5] = {};
  BOOL clockThird = FALSE;
  BOOL clockComplete = FALSE;

private:
  int waitCount_ = 0;  // the clock waits left for the byte in progress
};

}  // namespace qxradio
