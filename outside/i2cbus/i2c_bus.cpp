/*
 * Turns port writes into line edges, and the edges into I2C transfers between a driver and the
 * attached devices. Out moves the two lines through SetScl and SetSda: a data change under a high
 * clock becomes Start or Stop, a rising clock samples a bit, and a falling clock moves the phase
 * on and lets the device drive the data line. In reports the resulting lines and also counts down
 * clock stretching, so a held clock is released by reading. One mutex covers the public calls and
 * is still held while devices and the status function run, so these must not call back into the
 * bus.
 */
#include "outside/i2cbus/i2c_bus.h"

#include <utility>

namespace orv::outside::i2c {

void Bus::Attach(std::shared_ptr<Device> device) {
  std::lock_guard lock(mutex_);
  devices_.push_back(std::move(device));
}

void Bus::SetStatus(std::function<BYTE()> status) {
  std::lock_guard lock(mutex_);
  status_ = std::move(status);
}

void Bus::SetAddressStretch(int reads) {
  std::lock_guard lock(mutex_);
  address_stretch_ = reads > 0 ? reads : 0;
}

std::vector<Transfer> Bus::Log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void Bus::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

BYTE Bus::In(WORD) {
  std::lock_guard lock(mutex_);
  // The read that brings the count to 0 releases the clock and samples the bit before its own
  // result is built. With a stretch of 3, two reads show the clock low and the third shows it
  // high.
  if (stretch_ > 0 && --stretch_ == 0) ClockRises();
  const BYTE status = status_ ? static_cast<BYTE>(status_() & 0x0D) : 0;
  return static_cast<BYTE>(status | (Scl() ? 0x10 : 0) | (Sda() ? 0x02 : 0));
}

void Bus::Out(WORD, BYTE value) {
  std::lock_guard lock(mutex_);
  const bool scl = (value & 0x01) != 0;
  const bool sda = (value & 0x02) != 0;
  // Data set up before the clock rises, and changed only after it falls.
  if (scl && !master_scl_) {
    SetSda(sda);
    SetScl(true);
  } else {
    SetScl(scl);
    SetSda(sda);
  }
}

void Bus::SetSda(bool high) {
  const bool before = Sda();
  master_sda_ = high;
  // The wired level counts, not the driver's own: if a device holds data low, the driver's change
  // leaves Sda() as it was and makes no start or stop.
  if (!Scl() || Sda() == before) return;
  if (before) {
    Start();
  } else {
    Stop();
  }
}

void Bus::SetScl(bool high) {
  if (high == master_scl_) return;
  const bool before = Scl();
  master_scl_ = high;
  if (high) {
    if (phase_ == Phase::kAddress && address_stretch_ > 0) {
      stretch_ = address_stretch_;  // rises once the device lets go
    } else {
      ClockRises();
    }
  } else {
    stretch_ = 0;
    // A clock lowered while still stretched never rose on the wire, so its bit was not sampled and
    // no falling edge is handled.
    if (before) ClockFalls();
  }
}

void Bus::ClockRises() {
  switch (phase_) {
    case Phase::kAddress:
    case Phase::kWriting:
      // Bits arrive high first: 0xC8 comes as 1, 1, 0, 0, 1, 0, 0, 0.
      shift_ = static_cast<BYTE>(shift_ << 1 | (Sda() ? 1 : 0));
      ++bits_;
      break;
    case Phase::kReading: ++bits_; break;
    case Phase::kReadAck: acknowledged_ = !Sda(); break;
    default: break;
  }
}

void Bus::Send() { device_sda_low_ = (shift_ & 0x80) == 0; }

void Bus::ClockFalls() {
  switch (phase_) {
    case Phase::kAddress:
      // The falling edge right after a start also lands here, with bits_ at 0, and is passed over.
      if (bits_ < 8) break;
      device_ = nullptr;
      for (const auto& device : devices_) {
        // The first attached device that answers wins, so the order of Attach calls decides
        // between two with the same address.
        if (device->Answers(shift_)) {
          device_ = device.get();
          break;
        }
      }
      log_.push_back({shift_, device_ != nullptr, {}, {}, false});
      if (device_ != nullptr) device_->Begin(shift_);
      // The clock is already low here, so pulling data down for the acknowledge cannot look like a
      // start.
      device_sda_low_ = device_ != nullptr;
      acknowledged_ = device_ != nullptr;
      phase_ = Phase::kAddressAck;
      break;
    case Phase::kAddressAck:
      device_sda_low_ = false;
      bits_ = 0;
      if (device_ == nullptr) {
        phase_ = Phase::kIgnoring;
      } else if (log_.back().address & 1) {
        shift_ = device_->Read();
        log_.back().read.push_back(shift_);
        Send();
        phase_ = Phase::kReading;
      } else {
        phase_ = Phase::kWriting;
      }
      break;
    case Phase::kWriting:
      if (bits_ < 8) break;
      log_.back().written.push_back(shift_);
      acknowledged_ = device_->Write(shift_);
      device_sda_low_ = acknowledged_;
      phase_ = Phase::kWriteAck;
      break;
    case Phase::kWriteAck:
      device_sda_low_ = false;
      bits_ = 0;
      phase_ = acknowledged_ ? Phase::kWriting : Phase::kIgnoring;
      break;
    case Phase::kReading:
      if (bits_ < 8) {
        // The next bit moves up to bit 7 for Send: 0xA5 first leaves the line high, then becomes
        // 0x4A and pulls it low.
        shift_ = static_cast<BYTE>(shift_ << 1);
        Send();
      } else {
        device_sda_low_ = false;  // the driver's acknowledge follows
        acknowledged_ = false;
        phase_ = Phase::kReadAck;
      }
      break;
    case Phase::kReadAck:
      bits_ = 0;
      if (acknowledged_) {
        shift_ = device_->Read();
        log_.back().read.push_back(shift_);
        Send();
        phase_ = Phase::kReading;
      } else {
        phase_ = Phase::kIgnoring;
      }
      break;
    case Phase::kIdle:
    case Phase::kIgnoring: break;
  }
}

void Bus::EndTransfer(bool stopped) {
  if (device_ != nullptr) device_->End();
  device_ = nullptr;
  // A log entry is added only after the eighth address bit. In the idle and address phases the
  // last entry therefore belongs to an earlier transfer and must keep its flag.
  if (!log_.empty() && phase_ != Phase::kIdle && phase_ != Phase::kAddress) log_.back().stopped = stopped;
  device_sda_low_ = false;
}

void Bus::Start() {
  EndTransfer(false);
  phase_ = Phase::kAddress;
  bits_ = 0;
  shift_ = 0;
}

void Bus::Stop() {
  EndTransfer(true);
  phase_ = Phase::kIdle;
}

}  // namespace orv::outside::i2c
