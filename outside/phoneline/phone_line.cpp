// The simulated phone line.
#include "outside/phoneline/phone_line.h"

#include <algorithm>
#include <memory>

#include "outside/phoneline/call_sound.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/session.h"
#include "platform/kernel/trace.h"
#include "platform/tapi/canonical.h"

namespace orv::outside {
namespace {

constexpr const char* kClockClass = "OrvPhoneLineClock";
constexpr UINT kClockTimer = 1;
constexpr DWORD kMinimumSpeechMs = 500;
constexpr DWORD kLongestWait = 30000;

std::map<HWND, PhoneLine*>& Clocks() {
  static std::map<HWND, PhoneLine*> clocks;
  return clocks;
}

LRESULT CALLBACK ClockProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kClockTimer) {
    auto found = Clocks().find(window);
    if (found != Clocks().end()) found->second->OnTimer();
    return 0;
  }
  if (message == WM_DESTROY) Clocks().erase(window);
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

PhoneLine::PhoneLine(PhoneWorld world, bool real_voice)
    : world_(std::move(world)), real_voice_(real_voice), incoming_scheduled_(world_.calls.size(), false) {}

PhoneLine::~PhoneLine() {
  Clocks().erase(clock_);
  if (Session::Running() && IsWindow(clock_)) DestroyWindow(clock_);
}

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
  calls_[call] = Call{false, 0, party != nullptr ? party->text : std::string()};
  if (party == nullptr || party->answer == PhoneParty::Answer::kNoAnswer) return 0;  // rings on
  if (party->answer == PhoneParty::Answer::kBusy) {
    At(kBusyDelayMs, call, [call] { tapi::ReportCallState(call, LINECALLSTATE_BUSY); });
  } else {
    const DWORD delay = static_cast<DWORD>(party->rings) * kRingPeriodMs;
    At(delay, call, [this, call] { Connect(call); });
  }
  return 0;
}

LONG PhoneLine::Answer(DWORD call, DWORD request) {
  auto found = calls_.find(call);
  if (found == calls_.end() || !found->second.incoming) return static_cast<LONG>(LINEERR_INVALCALLSTATE);
  tapi::CompleteRequest(request, 0);
  Cancel(call);
  Connect(call);
  return 0;
}

LONG PhoneLine::Drop(DWORD call, DWORD request) {
  tapi::CompleteRequest(request, 0);
  Cancel(call);
  StopCallSound();
  tapi::ReportCallState(call, LINECALLSTATE_IDLE);
  calls_.erase(call);
  return 0;
}

void PhoneLine::LineOpened(DWORD) {
  ++times_opened_;
  ScheduleIncoming();
  Arm();
}

void PhoneLine::LineClosed(DWORD) {
  // Nobody holds the line any more: its calls are gone.
  StopCallSound();
  std::erase_if(events_, [](const Event& event) { return event.call != 0; });
  calls_.clear();
}

void PhoneLine::ScheduleIncoming() {
  const DWORD now = GetTickCount();
  for (std::size_t i = 0; i < world_.calls.size(); ++i) {
    if (incoming_scheduled_[i]) continue;
    incoming_scheduled_[i] = true;
    const DWORD due = world_.calls[i].seconds * 1000;
    if (due <= now) continue;  // missed while nobody listened
    const IncomingCall incoming = world_.calls[i];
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
  const DWORD spoken = std::max(DurationMs(speech), kMinimumSpeechMs);
  At(spoken, call, [this, call] { End(call, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL); });
}

void PhoneLine::RingAgain(DWORD call) {
  auto found = calls_.find(call);
  if (found == calls_.end()) return;
  if (--found->second.rings_left <= 0) {
    End(call, LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NOANSWER);
    return;
  }
  tapi::ReportLineDevState(line_device_, LINEDEVSTATE_RINGING);
  At(kRingPeriodMs, call, [this, call] { RingAgain(call); });
}

void PhoneLine::End(DWORD call, DWORD state, DWORD mode) {
  StopCallSound();
  tapi::ReportCallState(call, state, mode);
  // A call nobody drops goes idle by itself a little later.
  At(kRingPeriodMs, call, [this, call] {
    tapi::ReportCallState(call, LINECALLSTATE_IDLE);
    calls_.erase(call);
  });
}

void PhoneLine::At(DWORD delay, DWORD call, std::function<void()> run) {
  events_.push_back(Event{GetTickCount() + delay, call, std::move(run)});
  Arm();
}

void PhoneLine::Cancel(DWORD call) {
  std::erase_if(events_, [call](const Event& event) { return event.call == call; });
}

void PhoneLine::Arm() {
  if (!IsWindow(clock_)) {
    WNDCLASS info{};
    if (!GetClassInfo(nullptr, kClockClass, &info)) {
      WNDCLASS window_class{};
      window_class.lpfnWndProc = ClockProc;
      window_class.lpszClassName = kClockClass;
      RegisterClass(&window_class);
    }
    clock_ = CreateWindow(kClockClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (clock_ == HWND{}) return;
    Clocks()[clock_] = this;
  }
  KillTimer(clock_, kClockTimer);
  if (events_.empty()) return;
  DWORD next = events_.front().due;
  for (const Event& event : events_) next = std::min(next, event.due);
  const DWORD now = GetTickCount();
  // The timer's period is a 16-bit count: a later event is armed for in steps.
  const DWORD wait = next > now ? std::min<DWORD>(next - now, kLongestWait) : 1;
  SetTimer(clock_, kClockTimer, static_cast<UINT>(wait), nullptr);
}

void PhoneLine::OnTimer() {
  KillTimer(clock_, kClockTimer);
  for (;;) {
    const DWORD now = GetTickCount();
    auto due = events_.end();
    for (auto event = events_.begin(); event != events_.end(); ++event) {
      if (event->due <= now && (due == events_.end() || event->due < due->due)) due = event;
    }
    if (due == events_.end()) break;
    std::function<void()> run = std::move(due->run);
    events_.erase(due);
    run();
  }
  Arm();
}

namespace {

std::unique_ptr<PhoneLine>& Installed() {
  static std::unique_ptr<PhoneLine> installed;
  return installed;
}

}  // namespace

void InstallPhoneLine() {
  PhoneWorld world = ReadPhoneWorld();
  for (const std::string& error : world.errors) {
    OutputDebugString(("Phone line: WORLD.INI [Phone]: " + error + "\n").c_str());
  }
  const bool real = Session::Get().clock().mode() == SessionClock::Mode::Real;
  auto line = std::make_unique<PhoneLine>(std::move(world), real);
  line->Install();
  Installed() = std::move(line);
}

}  // namespace orv::outside
