// The simulated phone line.
#include "outside/phoneline/phone_line.h"

#include <algorithm>
#include <memory>

#include "outside/phoneline/call_sound.h"
#include "outside/phoneline/mci_phone_line.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/tapi/canonical.h"

namespace orv::outside {
namespace {

// Plays the far end of phone calls for the telephony layer: requests come in through the provider
// methods, answers go back as tapi reports, and whatever takes time is queued with At under the
// call's number. An outgoing call runs through MakeCall, Connect and End; an incoming one through
// Ring and RingAgain, then Answer or End. The entries in calls_ tie these steps together, and
// Connect and RingAgain do nothing for a call that has left the map. InstallPhoneLine reads the
// world and puts this line and the MCI line in place.
constexpr DWORD kMinimumSpeechMs = 500;

}  // namespace

// The flags are sized from the member world_, since the parameter has been moved from by then.
// This relies on world_ being declared before incoming_scheduled_.
PhoneLine::PhoneLine(PhoneWorld world, bool real_voice)
    : world_(std::move(world)), real_voice_(real_voice), incoming_scheduled_(world_.calls.size(), false) {}

PhoneLine::~PhoneLine() = default;

void PhoneLine::Install() {
  tapi::LineDevice line;
  line.name = world_.number.empty() ? "Simulated line" : "Simulated line " + world_.number;
  line.media_modes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_AUTOMATEDVOICE;
  line_device_ = tapi::RegisterLine(this, line);
  tapi::PhoneDevice phone;
  phone.name = "Simulated voice modem";
  phone.hook_switch_devs = PHONEHOOKSWITCHDEV_HANDSET | PHONEHOOKSWITCHDEV_SPEAKER;
  phone_device_ = tapi::RegisterPhone(phone);
}

void PhoneLine::LiftHandset() {
  tapi::ReportHookSwitch(phone_device_, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_MICSPEAKER);
}

void PhoneLine::PutDownHandset() {
  tapi::ReportHookSwitch(phone_device_, PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHMODE_ONHOOK);
}

void PhoneLine::Reinitialize() { tapi::ReportLineDevState(line_device_, LINEDEVSTATE_REINIT); }

void PhoneLine::CloseLine() { tapi::ReportLineClose(line_device_); }

void PhoneLine::Ring(const std::string&, const std::string& text) {
  const DWORD call = tapi::NewIncomingCall(line_device_);
  calls_[call] = Call{true, kIncomingRings, text};
  tapi::ReportCallState(call, LINECALLSTATE_OFFERING);
  tapi::ReportLineDevState(line_device_, LINEDEVSTATE_RINGING);
  At(kRingPeriodMs, call, [this, call] { RingAgain(call); });
}

LONG PhoneLine::MakeCall(DWORD, DWORD call, DWORD request, const std::string& dialable) {
  tapi::CompleteRequest(request, 0);
  tapi::ReportCallState(call, LINECALLSTATE_PROCEEDING);
  const PhoneParty* party = FindParty(world_, dialable);
  // A number nobody has gets an entry too. It rings on with no step queued and stays in the map
  // until Drop or LineClosed removes it.
  calls_[call] = Call{false, 0, party != nullptr ? party->text : std::string()};
  if (party == nullptr || party->answer == PhoneParty::Answer::kNoAnswer) return 0;  // rings on
  if (party->answer == PhoneParty::Answer::kBusy) {
    At(kBusyDelayMs, call, [call] { tapi::ReportCallState(call, LINECALLSTATE_BUSY); });
  } else {
    // Two rings give 2 * 5000 = 10000 ms before the answer; zero rings give no delay.
    const DWORD delay = static_cast<DWORD>(party->rings) * kRingPeriodMs;
    At(delay, call, [this, call] { Connect(call); });
  }
  return 0;
}

LONG PhoneLine::Answer(DWORD call, DWORD request) {
  auto found = calls_.find(call);
  if (found == calls_.end() || !found->second.incoming) return static_cast<LONG>(LINEERR_INVALCALLSTATE);
  tapi::CompleteRequest(request, 0);
  // The next ring is still queued under this call. Left there, RingAgain would go on ringing a
  // connected call and at last end it as unanswered.
  schedule_.Cancel(call);
  Connect(call);
  return 0;
}

LONG PhoneLine::Drop(DWORD call, DWORD request) {
  tapi::CompleteRequest(request, 0);
  schedule_.Cancel(call);
  StopCallSound();
  tapi::ReportCallState(call, LINECALLSTATE_IDLE);
  calls_.erase(call);
  return 0;
}

void PhoneLine::LineOpened(DWORD) {
  ++times_opened_;
  ScheduleIncoming();
  schedule_.Arm();
}

void PhoneLine::LineClosed(DWORD) {
  // Nobody holds the line any more: its calls are gone.
  StopCallSound();
  // The busy and idle steps report without looking in calls_, so emptying the map alone would not
  // silence them.
  schedule_.CancelCalls();
  calls_.clear();
}

void PhoneLine::ScheduleIncoming() {
  const DWORD now = GetTickCount();
  for (std::size_t i = 0; i < world_.calls.size(); ++i) {
    if (incoming_scheduled_[i]) continue;
    // Marked before the time is checked, so a missed call is not offered at a later opening and a
    // waiting one is not queued twice.
    incoming_scheduled_[i] = true;
    const DWORD due = world_.calls[i].seconds * 1000;
    if (due <= now) continue;  // missed while nobody listened
    const IncomingCall incoming = world_.calls[i];
    // A call set for 90 s, with the line opened at 20000 ms, waits 90000 - 20000 = 70000 ms. Its
    // tag is 0 because the call gets its number in Ring.
    At(due - now, 0, [this, incoming] { Ring(incoming.number, incoming.text); });
  }
}

void PhoneLine::Connect(DWORD call) {
  auto found = calls_.find(call);
  if (found == calls_.end()) return;
  tapi::ReportCallState(call, LINECALLSTATE_CONNECTED);
  tapi::ReportLineDevState(line_device_, LINEDEVSTATE_CONNECTED);
  const Samples speech = Speak(found->second.text, real_voice_);
  PlayCallSound(speech);
  // The speech's length decides when the party hangs up, but a text with little or no sound still
  // holds the connection for 500 ms.
  const DWORD spoken = std::max(DurationMs(speech), kMinimumSpeechMs);
  At(spoken, call, [this, call] { End(call, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL); });
}

void PhoneLine::RingAgain(DWORD call) {
  auto found = calls_.find(call);
  if (found == calls_.end()) return;
  // Ring has already sounded the first of the 12 rings. The count drops before ringing, so rings
  // follow at 5 to 55 s and the call ends at 60 s.
  if (--found->second.rings_left <= 0) {
    End(call, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER);
    return;
  }
  tapi::ReportLineDevState(line_device_, LINEDEVSTATE_RINGING);
  At(kRingPeriodMs, call, [this, call] { RingAgain(call); });
}

void PhoneLine::End(DWORD call, DWORD state, DWORD mode) {
  StopCallSound();
  // The entry outlives this report by 5000 ms, so active_calls still counts the ended call until
  // it goes idle.
  tapi::ReportCallState(call, state, mode);
  // A call nobody drops goes idle by itself a little later.
  At(kRingPeriodMs, call, [this, call] {
    tapi::ReportCallState(call, LINECALLSTATE_IDLE);
    calls_.erase(call);
  });
}

void PhoneLine::At(DWORD delay, DWORD call, std::function<void()> run) {
  schedule_.At(delay, call, std::move(run));
}

namespace {

std::unique_ptr<PhoneLine>& Installed() {
  static std::unique_ptr<PhoneLine> installed;
  return installed;
}

std::unique_ptr<MciPhoneLine>& InstalledMci() {
  static std::unique_ptr<MciPhoneLine> installed;
  return installed;
}

}  // namespace

void InstallPhoneLine() {
  PhoneWorld world = ReadPhoneWorld();
  for (const std::string& error : world.errors) {
    OutputDebugString(("Phone line: WORLD.INI [Phone]: " + error + "\n").c_str());
  }
  const bool real = Session::Get().clock().mode() == SessionClock::Mode::Real;
  // A line installed before (an earlier session's) goes first: its going takes its types away.
  InstalledMci().reset();
  // The MCI line takes a copy because the same world is moved into the telephony line below; the
  // two must not swap places without swapping copy and move.
  auto mci = std::make_unique<MciPhoneLine>(world, real);
  mci->Install();
  InstalledMci() = std::move(mci);
  auto line = std::make_unique<PhoneLine>(std::move(world), real);
  line->Install();
  Installed() = std::move(line);
}

}  // namespace orv::outside
