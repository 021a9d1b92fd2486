// A two-wire bus behind one I/O port, driven bit by bit by a driver: writes set the clock (bit 0)
// and data (bit 1) lines, a 1 releasing the line high; reads give the lines as they are (clock in
// bit 4, data in bit 1) and the board's own status in bits 0, 2 and 3. The devices on the bus
// see starts, stops, address and data bytes, and answer with acknowledges and the bytes they send,
// exactly as the edges of the two lines carry them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ports/ports.h"

namespace orv::outside::i2c {

// One device, answering to an address byte (its low bit is the direction: 1 reads).
class Device {
public:
  virtual ~Device() = default;
  virtual bool Answers(BYTE address) const = 0;
  // A transfer addressed to it begins.
  virtual void Begin(BYTE address) { (void)address; }
  // A data byte written to it; answers whether it acknowledges.
  virtual bool Write(BYTE byte) = 0;
  // The next byte it sends.
  virtual BYTE Read() = 0;
  // Its transfer ended, by a stop or by a new start.
  virtual void End() {}
};

// What the log keeps of one transfer.
struct Transfer {
  BYTE address = 0;
  bool acknowledged = false;  // the address
  std::vector<BYTE> written;  // every data byte clocked in, acknowledged or not
  std::vector<BYTE> read;     // every byte the device sent
  bool stopped = false;       // ended by a stop (else by a new start, or still open)
};

class ORV_API Bus : public ports::Chip {
public:
  void Attach(std::shared_ptr<Device> device);
  // Bits 0, 2 and 3 of every port read.
  void SetStatus(std::function<BYTE()> status);
  // The devices hold the clock low for this many port reads after each address bit.
  void SetAddressStretch(int reads);
  std::vector<Transfer> Log() const;
  void ClearLog();

  BYTE In(WORD offset) override;
  void Out(WORD offset, BYTE value) override;

private:
  enum class Phase { kIdle, kAddress, kAddressAck, kWriting, kWriteAck, kReading, kReadAck, kIgnoring };

  bool Scl() const { return master_scl_ && stretch_ == 0; }
  bool Sda() const { return master_sda_ && !device_sda_low_; }
  void SetSda(bool high);
  void SetScl(bool high);
  void ClockRises();
  void ClockFalls();
  void Start();
  void Stop();
  void EndTransfer(bool stopped);
  void Send();

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Device>> devices_;
  std::function<BYTE()> status_;
  int address_stretch_ = 0;
  std::vector<Transfer> log_;

  bool master_scl_ = true;
  bool master_sda_ = true;
  bool device_sda_low_ = false;
  int stretch_ = 0;  // port reads left before the clock is released
  Phase phase_ = Phase::kIdle;
  Device* device_ = nullptr;  // addressed
  int bits_ = 0;
  BYTE shift_ = 0;
  bool acknowledged_ = false;
};

}  // namespace orv::outside::i2c
