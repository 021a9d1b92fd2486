// The simulated phone line and voice modem: one line (media modes interactive and automated
// voice, 0x0C) and one phone with handset and speaker, registered with the telephony layer.
//
// Calls follow the world's [Phone] section on the session clock: a dialled party's line is
// proceeding at once, then answers after its rings (connected, as call and device state), is busy,
// or rings on; an answered call ends when the party has said its text. Incoming calls are offered
// at their time and ring every 5 s until answered or given up. Everything reaches the layer as
// posted messages. Tests also lift and put down the handset, re-initialise or close the line.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "outside/phoneline/line_schedule.h"
#include "outside/phoneline/phone_world.h"
#include "outside/phoneline/voice.h"
#include "platform/tapi/provider.h"
#include "platform/user/user.h"

namespace orv::outside {

inline constexpr DWORD kRingPeriodMs = 5000;
inline constexpr int kIncomingRings = 12;  // then the caller gives up
inline constexpr DWORD kBusyDelayMs = 1500;

class ORV_API PhoneLine : public tapi::LineProvider {
public:
  // `real_voice`: speak with espeak-ng when it is there.
  PhoneLine(PhoneWorld world, bool real_voice);
  ~PhoneLine() override;
  PhoneLine(const PhoneLine&) = delete;
  PhoneLine& operator=(const PhoneLine&) = delete;

  // Registers the line and the phone with the layer.
  void Install();
  DWORD line_device() const { return line_device_; }
  DWORD phone_device() const { return phone_device_; }

  // ---- the user and the exchange, for tests
  void LiftHandset();
  void PutDownHandset();
  void Reinitialize();
  void CloseLine();
  // A call from `number` now (saying `text` once answered).
  void Ring(const std::string& number, const std::string& text);
  // Calls in progress.
  std::size_t active_calls() const { return calls_.size(); }
  // How often the line was opened after nobody held it.
  int times_opened() const { return times_opened_; }

  // ---- tapi::LineProvider
  LONG MakeCall(DWORD device, DWORD call, DWORD request, const std::string& dialable) override;
  LONG Answer(DWORD call, DWORD request) override;
  LONG Drop(DWORD call, DWORD request) override;
  void LineOpened(DWORD device) override;
  void LineClosed(DWORD device) override;

private:
  struct Call {
    bool incoming = false;
    int rings_left = 0;
    std::string text;
  };
  void At(DWORD delay, DWORD call, std::function<void()> run);
  void Connect(DWORD call);
  void RingAgain(DWORD call);
  void End(DWORD call, DWORD state, DWORD mode);
  void ScheduleIncoming();

  PhoneWorld world_;
  bool real_voice_;
  DWORD line_device_ = 0;
  DWORD phone_device_ = 0;
  LineSchedule schedule_;
  std::map<DWORD, Call> calls_;
  std::vector<bool> incoming_scheduled_;
  int times_opened_ = 0;
};

// The line of the installation's world, for the session (the host calls it once it runs): for
// telephony and as the DSP card's MCI telephone devices.
ORV_API void InstallPhoneLine();

}  // namespace orv::outside
