// The simulated line behind the DSP card's telephone devices "Mwavetpl" and "Mwavetps" (see
// mci_phone.h), over the same world as the telephony line: a dialled party answers after its
// rings and hangs up once it has said its text, is busy, or rings on; an incoming call rings every
// 5 s until the line is taken or the caller gives up. Every request is logged. Events go by
// SendMessage from the line's clock window, so each record lives until its message is handled.
#pragma once

#include <string>
#include <vector>

#include "outside/phoneline/line_schedule.h"
#include "outside/phoneline/mci_phone.h"
#include "outside/phoneline/phone_line.h"

namespace orv::outside {

inline constexpr DWORD kMciRingLengthMs = 1000;

class ORV_API MciPhoneLine {
public:
  MciPhoneLine(PhoneWorld world, bool real_voice);
  ~MciPhoneLine();
  MciPhoneLine(const MciPhoneLine&) = delete;
  MciPhoneLine& operator=(const MciPhoneLine&) = delete;

  // Registers both device types (and takes them away again when the line goes).
  void Install();

  // Each request as "<type> <request>", in order: "Mwavetpl open", "Mwavetps set 5 = 0",
  // "Mwavetpl status 13", "Mwavetpl info", "Mwavetpl stop", "Mwavetpl dial tone 5550123",
  // "Mwavetpl close".
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The device that answers the next request of `type` with `error` instead (once).
  void Refuse(const std::string& type, UINT message, MCIERROR error);

  // ---- the user and the exchange, for tests
  void LiftHandset();
  void PutDownHandset();
  void Ring(const std::string& number, const std::string& text);
  // An event as one of the devices sends it.
  void SendEvent(bool second_device, WORD type, DWORD param);
  bool line_taken() const { return call_.state == CallState::kConnected; }
  MCIDEVICEID line_device() const { return devices_[0].id; }
  MCIDEVICEID second_device() const { return devices_[1].id; }

  // ---- what the devices pass on
  MCIERROR Command(int device, UINT message, DWORD flags, DWORD_PTR param);
  void Opened(int device, MCIDEVICEID id, HWND callback);
  void Closed(int device);

private:
  enum class CallState { kNone, kDialling, kRinging, kConnected };
  struct Call {
    CallState state = CallState::kNone;
    DWORD serial = 0;  // tags the call's scheduled steps
    int rings_left = 0;
    std::string text;
  };
  struct Device {
    MCIDEVICEID id = 0;
    HWND events{};
    DWORD audio_path = 0;
  };
  struct Refusal {
    std::string type;
    UINT message;
    MCIERROR error;
  };

  MCIERROR Set(int device, DWORD item, DWORD value);
  MCIERROR Dial(const std::string& number);
  void TakeLine();
  void FreeLine();
  void Connect();
  void RingAgain();
  void Hangup(DWORD termination);
  void ScheduleIncoming();
  void Send(int device, WORD type, DWORD param);
  void Log(int device, const std::string& request);

  PhoneWorld world_;
  bool real_voice_;
  Device devices_[2];
  Call call_;
  DWORD next_serial_ = 1;
  bool handset_ = false;
  bool incoming_scheduled_ = false;
  UINT event_message_ = 0;
  std::vector<Refusal> refusals_;
  std::vector<std::string> log_;
  LineSchedule schedule_;
};

}  // namespace orv::outside
