// The simulated line behind the card's MCI telephone devices.
#include "outside/phoneline/mci_phone_line.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "outside/phoneline/call_sound.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/lstr.h"

namespace orv::outside {
namespace {

using namespace orv::mwave;

// These two numbers index both kTypes and devices_, so their order must match.
constexpr int kLine = 0;
constexpr int kSecond = 1;
constexpr const char* kTypes[] = {kLineType, kSecondType};
constexpr DWORD kMinimumSpeechMs = 500;

// Passes commands to the line. The line learns of a close from the destructor, not from MCI_CLOSE,
// which Command merely acknowledges.
class PhoneDevice : public mm::MciDevice {
public:
  PhoneDevice(MciPhoneLine& line, int which) : line_(line), which_(which) {}
  ~PhoneDevice() override { line_.Closed(which_); }
  MCIERROR Command(MCIDEVICEID, UINT message, DWORD flags, DWORD_PTR param) override {
    return line_.Command(which_, message, flags, param);
  }

private:
  MciPhoneLine& line_;
  int which_;
};

std::string Number(DWORD value) { return std::to_string(value); }

// The request as the log shows it.
std::string Describe(UINT message, const MCI_DEVICE_PARMS* block) {
  // The item sits in the high word: 0xC0000 is logged as 12. It reads the block, so the callers
  // below test for null first.
  const auto item = [block] { return Number(static_cast<DWORD>(block->dwItem / kItemShift)); };
  switch (message) {
    case MCI_SET:
      return block != nullptr ? "set " + item() + " = " + Number(static_cast<DWORD>(block->dwValue)) : "set";
    case MCI_STATUS:
      return block != nullptr ? "status " + item() : "status";
    case MCI_INFO:
      return "info";
    case MCI_STOP:
      return "stop";
    case MCI_CLOSE:
      return "close";
    case MCI_PHONE_DIAL: {
      if (block == nullptr) return "dial";
      // For a dial the same field holds the number's address instead of an item.
      const auto* number = reinterpret_cast<const char*>(block->dwItem);
      return std::string("dial ") + (block->dwValue / kItemShift == kDialTone ? "tone " : "pulse ") +
             (number != nullptr ? number : "(none)");
    }
    default:
      return "command " + Number(message);
  }
}

}  // namespace

MciPhoneLine::MciPhoneLine(PhoneWorld world, bool real_voice)
    : world_(std::move(world)), real_voice_(real_voice) {}

// The registered open functions hold `this`, so they must go before the line does.
MciPhoneLine::~MciPhoneLine() {
  for (const char* type : kTypes) mm::UnregisterMciDeviceType(type);
}

void MciPhoneLine::Install() {
  event_message_ = RegisterWindowMessage(kEventMessage);
  for (int which : {kLine, kSecond}) {
    mm::RegisterMciDeviceType(
        kTypes[which],
        [this, which](MCIDEVICEID id, DWORD, DWORD_PTR param, std::unique_ptr<mm::MciDevice>& device) -> MCIERROR {
          if (param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
          // Each device can be open once at a time. This refusal and the one for a null block come
          // before the log entry and leave no trace there.
          if (devices_[which].id != 0) return MCIERR_MUST_USE_SHAREABLE;
          const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(param);
          Log(which, "open");
          for (auto refusal = refusals_.begin(); refusal != refusals_.end(); ++refusal) {
            if (refusal->type == kTypes[which] && refusal->message == MCI_OPEN) {
              const MCIERROR error = refusal->error;
              refusals_.erase(refusal);
              return error;
            }
          }
          device = std::make_unique<PhoneDevice>(*this, which);
          Opened(which, id, HWND(LOWORD(open->dwCallback)));
          return 0;
        });
  }
}

// Each entry refuses one matching request and is then used up, so two equal entries refuse the
// next two.
void MciPhoneLine::Refuse(const std::string& type, UINT message, MCIERROR error) {
  refusals_.push_back({type, message, error});
}

void MciPhoneLine::Log(int device, const std::string& request) {
  log_.push_back(std::string(kTypes[device]) + " " + request);
}

// The event window starts out empty, so events are dropped until the program sets
// kItemEventWindow.
void MciPhoneLine::Opened(int device, MCIDEVICEID id, HWND) {
  devices_[device] = Device{id, HWND{}, 0};
  if (device == kLine) {
    schedule_.Arm();  // the line's steps run in the task that opened it
    ScheduleIncoming();
  }
}

// Closing the line ends its call without sending events. CancelCalls leaves the steps tagged 0, so
// incoming calls still to come stay scheduled for a later open.
void MciPhoneLine::Closed(int device) {
  devices_[device] = Device{};
  if (device != kLine) return;
  StopCallSound();
  schedule_.CancelCalls();
  call_ = Call{};
}

// The request is logged first, then checked against the refusals, and only then examined, so a
// refusal also hits a malformed request.
MCIERROR MciPhoneLine::Command(int device, UINT message, DWORD flags, DWORD_PTR param) {
  auto* block = reinterpret_cast<MCI_DEVICE_PARMS*>(param);
  const std::string request = Describe(message, block);
  Log(device, request);
  for (auto refusal = refusals_.begin(); refusal != refusals_.end(); ++refusal) {
    if (refusal->type == kTypes[device] && refusal->message == message) {
      const MCIERROR error = refusal->error;
      refusals_.erase(refusal);
      return error;
    }
  }
  // These requests are answered before the null check below: close and stop need no block, and
  // info brings a record of another type.
  switch (message) {
    case MCI_CLOSE:
    case MCI_STOP:
      return 0;
    case MCI_INFO: {
      const auto* info = reinterpret_cast<MCI_INFO_PARMS*>(param);
      if (info == nullptr || info->lpstrReturn == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
      // A size of zero leaves the buffer untouched. For other sizes the copy is cut to fit,
      // including its ending zero.
      if (info->dwRetSize > 0)
        lstrcpyn(info->lpstrReturn, "Simulated DSP telephone", static_cast<int>(std::min<DWORD>(info->dwRetSize, 0x7FFF)));
      return 0;
    }
    default: break;
  }
  if (block == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
  switch (message) {
    case MCI_SET:
      if ((flags & MCI_PHONE_SET_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
      return Set(device, static_cast<DWORD>(block->dwItem / kItemShift), static_cast<DWORD>(block->dwValue));
    case MCI_STATUS:
      if (block->dwItem / kItemShift != kItemHandset) return MCIERR_UNSUPPORTED_FUNCTION;
      block->dwValue = handset_ ? 1 : 0;
      return 0;
    case MCI_PHONE_DIAL:
      if (device != kLine) return MCIERR_UNSUPPORTED_FUNCTION;
      if (block->dwItem == 0) return MCIERR_MISSING_STRING_ARGUMENT;
      return Dial(reinterpret_cast<const char*>(block->dwItem));
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

MCIERROR MciPhoneLine::Set(int device, DWORD item, DWORD value) {
  Device& target = devices_[device];
  switch (item) {
    case kItemEventWindow:
      // A window handle travels in the low word of the value.
      target.events = HWND(LOWORD(value));
      return 0;
    case kItemAudioPath:
      target.audio_path = value;
      // Leaving the call path silences a call at once, but choosing it during a call starts no
      // sound: Connect looks at the path only when the call is answered.
      if (device == kLine && value != kAudioPathCall) StopCallSound();
      return 0;
    case kItemLine:
      if (device != kLine) return 0;
      if (value != 0) {
        TakeLine();
      } else {
        FreeLine();
      }
      return 0;
    default:
      return 0;  // the card's settings: kept by the card, nothing to simulate
  }
}

// Starts a call when the line is idle and the number contains a digit. The new serial tags the
// call's later steps, so they can be cancelled with it. An unknown number rings like a party that
// does not answer.
MCIERROR MciPhoneLine::Dial(const std::string& number) {
  if (call_.state != CallState::kNone) return MCIERR_DEVICE_NOT_READY;
  if (number.find_first_of("0123456789") == std::string::npos) return MCIERR_MISSING_STRING_ARGUMENT;
  const PhoneParty* party = FindParty(world_, number);
  call_ = Call{CallState::kDialling, next_serial_++, 0, party != nullptr ? party->text : std::string()};
  const DWORD serial = call_.serial;
  Send(kLine, PHONE_EVENT_LINE, 1);
  Send(kLine, PHONE_EVENT_CALL_PROGRESS, CALL_PROGRESS_REMOTE_RINGING);
  if (party == nullptr || party->answer == PhoneParty::Answer::kNoAnswer) return 0;  // rings on
  // After the busy tone the call stays in the dialling state, so another dial is refused until the
  // program frees the line.
  if (party->answer == PhoneParty::Answer::kBusy) {
    schedule_.At(kBusyDelayMs, serial, [this] { Send(kLine, PHONE_EVENT_CALL_PROGRESS, CALL_PROGRESS_BUSY); });
  } else {
    // A party with three rings answers three ring periods after the dial.
    schedule_.At(static_cast<DWORD>(party->rings) * kRingPeriodMs, serial, [this] { Connect(); });
  }
  return 0;
}

void MciPhoneLine::TakeLine() {
  if (call_.state != CallState::kRinging) return;
  // Drops the pending ring steps, so RingAgain cannot run on a call that has been answered.
  schedule_.Cancel(call_.serial);
  Send(kLine, PHONE_EVENT_LINE, 1);
  Connect();
}

// The program's own hanging up: cancelling the steps keeps a later Hangup from ending the next
// call, and no termination event is sent.
void MciPhoneLine::FreeLine() {
  // A call that only rings has not taken the line: it rings on.
  if (call_.state == CallState::kNone || call_.state == CallState::kRinging) return;
  schedule_.Cancel(call_.serial);
  StopCallSound();
  call_ = Call{};
  Send(kLine, PHONE_EVENT_LINE, 0);
}

void MciPhoneLine::Connect() {
  call_.state = CallState::kConnected;
  const Samples speech = Speak(call_.text, real_voice_);
  if (devices_[kLine].audio_path == kAudioPathCall) PlayCallSound(speech);
  // Even an empty speech keeps the call up for half a second before the other side hangs up.
  const DWORD spoken = std::max(DurationMs(speech), kMinimumSpeechMs);
  schedule_.At(spoken, call_.serial, [this] { Hangup(TERMINATION_NORMAL); });
}

// The other side's hanging up. The call is cleared before the events go out, so a program that
// handles them finds the line ready to dial.
void MciPhoneLine::Hangup(DWORD termination) {
  StopCallSound();
  call_ = Call{};
  Send(kLine, PHONE_EVENT_CALL_TERMINATED, termination);
  Send(kLine, PHONE_EVENT_LINE, 0);
}

void MciPhoneLine::Ring(const std::string&, const std::string& text) {
  if (call_.state != CallState::kNone) return;  // the caller hears the busy tone
  call_ = Call{CallState::kRinging, next_serial_++, kIncomingRings, text};
  RingAgain();
}

// Counts down before each ring: with two rings left it goes to 1 and rings, to 0 and rings, then
// to -1 and ends the call without an event.
void MciPhoneLine::RingAgain() {
  if (--call_.rings_left < 0) {
    call_ = Call{};  // the caller gave up
    return;
  }
  Send(kLine, PHONE_EVENT_RING, 1);
  schedule_.At(kMciRingLengthMs, call_.serial, [this] { Send(kLine, PHONE_EVENT_RING, 0); });
  schedule_.At(kRingPeriodMs, call_.serial, [this] { RingAgain(); });
}

// Runs once for the line's lifetime, so opening the device again does not schedule the calls
// twice. Times count from the session clock's zero: a call at 10 seconds waits 6000 ms if the line
// opens at 4000, and is dropped if it opens at 12000.
void MciPhoneLine::ScheduleIncoming() {
  if (incoming_scheduled_) return;
  incoming_scheduled_ = true;
  const DWORD now = GetTickCount();
  for (const IncomingCall& incoming : world_.calls) {
    const DWORD due = incoming.seconds * 1000;
    if (due <= now) continue;  // missed while nobody listened
    schedule_.At(due - now, 0, [this, incoming] { Ring(incoming.number, incoming.text); });
  }
}

void MciPhoneLine::LiftHandset() {
  // The status query sees the new state at once, while the event arrives later through the queue.
  handset_ = true;
  Send(kLine, PHONE_EVENT_HANDSET, 1);
}

void MciPhoneLine::PutDownHandset() {
  handset_ = false;
  Send(kLine, PHONE_EVENT_HANDSET, 0);
}

void MciPhoneLine::SendEvent(bool second_device, WORD type, DWORD param) {
  Send(second_device ? kSecond : kLine, type, param);
}

// Queued, so that the command which causes an event returns before the program receives it. Device
// and window are checked at delivery, as either may have gone in the meantime.
void MciPhoneLine::Send(int device, WORD type, DWORD param) {
  schedule_.Soon([this, device, type, param] {
    const Device& from = devices_[device];
    if (from.id == 0 || !IsWindow(from.events)) return;
    MCI_PHONE_EVENT record{type, static_cast<WORD>(from.id), param};
    // SendMessage returns only after the window has handled the event, which keeps the record on
    // this stack valid; a posted message would outlive it.
    SendMessage(from.events, event_message_, type, reinterpret_cast<LPARAM>(&record));
  });
}

}  // namespace orv::outside
