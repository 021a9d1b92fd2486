// Event records as drivers build them, for tests that send events through a device's notify
// procedure (FakeDriverControl::Send). Each builder gives the record with its notify code; texts
// follow the fixed part and are addressed by their offset from the start of the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "devmgr/qxdrv.h"

namespace orv::testkit {

class FakeEvent {
public:
  FakeEvent(WORD code, std::size_t fixedSize) : code_(code), fixed_(fixedSize) {
    Resize(fixedSize);
    head()->nSize = static_cast<WORD>(fixedSize);
    head()->nExtraSize = 0;
    head()->lpDevice = nullptr;
  }

  WORD code() const { return code_; }
  QXEVENT* head() { return reinterpret_cast<QXEVENT*>(bytes()); }
  template <class Record>
  Record* As() { return reinterpret_cast<Record*>(bytes()); }
  std::size_t size() const { return size_; }

  // Appends a text with its NUL behind what the record holds; answers its offset.
  WORD AppendText(std::string_view text) {
    const std::size_t offset = size_;
    Resize(size_ + text.size() + 1);
    std::memcpy(bytes() + offset, text.data(), text.size());
    bytes()[offset + text.size()] = '\0';
    head()->nExtraSize = static_cast<WORD>(size_ - fixed_);
    return static_cast<WORD>(offset);
  }

private:
  char* bytes() { return reinterpret_cast<char*>(storage_.data()); }
  // Storage in whole pointer-sized units, zero-filled; growing keeps what the record holds.
  void Resize(std::size_t size) {
    storage_.resize((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    size_ = size;
  }

  WORD code_;
  std::size_t fixed_;
  std::size_t size_ = 0;
  std::vector<std::uint64_t> storage_;
};

inline FakeEvent StateEvent(WORD flags, WORD state, WORD stopped = 0) {
  FakeEvent event(QXEVNT_STATE, sizeof(QXSTATEEVENT));
  auto* record = event.As<QXSTATEEVENT>();
  record->wFlags = flags;
  record->wState = state;
  record->wStopped = stopped;
  return event;
}

// QXEVNT_POSITION; with video = true, QXEVNT_VCDPOSITION.
inline FakeEvent PositionEvent(WORD flags, QXTHMS first, QXTHMS second, bool video = false) {
  FakeEvent event(video ? WORD{QXEVNT_VCDPOSITION} : WORD{QXEVNT_POSITION},
                  sizeof(QXPOSITIONEVENT));
  auto* record = event.As<QXPOSITIONEVENT>();
  record->wFlags = flags;
  record->first = first;
  record->second = second;
  return event;
}

inline FakeEvent VcdPositionEvent(WORD flags, QXTHMS first, QXTHMS second) {
  return PositionEvent(flags, first, second, true);
}

// A null text leaves its offset 0.
inline FakeEvent TvEvent(WORD flags, WORD value, const char* text = nullptr,
                         const char* text2 = nullptr) {
  FakeEvent event(QXEVNT_TV, sizeof(QXTVEVENT));
  event.As<QXTVEVENT>()->wFlags = flags;
  event.As<QXTVEVENT>()->wValue = value;
  event.As<QXTVEVENT>()->oText = 0;
  event.As<QXTVEVENT>()->oText2 = 0;
  if (text != nullptr) {
    const WORD offset = event.AppendText(text);
    event.As<QXTVEVENT>()->oText = offset;
  }
  if (text2 != nullptr) {
    const WORD offset = event.AppendText(text2);
    event.As<QXTVEVENT>()->oText2 = offset;
  }
  return event;
}

inline FakeEvent RadioEvent(WORD flags, const char* programName, const char* radioText) {
  FakeEvent event(QXEVNT_RADIO, sizeof(QXRADIOEVENT));
  event.As<QXRADIOEVENT>()->wFlags = flags;
  const WORD name = event.AppendText(programName != nullptr ? programName : "");
  event.As<QXRADIOEVENT>()->oProgramName = name;
  const WORD text = event.AppendText(radioText != nullptr ? radioText : "");
  event.As<QXRADIOEVENT>()->oRadioText = text;
  return event;
}

inline FakeEvent PhoneEvent(WORD phoneEvent, WORD flags, const char* text = nullptr,
                            WORD value = 0) {
  FakeEvent event(QXEVNT_PHONE, sizeof(QXPHONEEVENT));
  event.As<QXPHONEEVENT>()->wEvent = phoneEvent;
  event.As<QXPHONEEVENT>()->wFlags = flags;
  event.As<QXPHONEEVENT>()->oText = 0;
  event.As<QXPHONEEVENT>()->wValue = value;
  if (text != nullptr) {
    const WORD offset = event.AppendText(text);
    event.As<QXPHONEEVENT>()->oText = offset;
  }
  return event;
}

inline FakeEvent RemoteKeyEvent(WORD key) {
  FakeEvent event(QXEVNT_REMOTEKEY, sizeof(QXREMOTEKEYEVENT));
  event.As<QXREMOTEKEYEVENT>()->wKey = key;
  return event;
}

inline FakeEvent TeletextEvent(WORD page, WORD subPage, WORD count, WORD type) {
  FakeEvent event(QXEVNT_VT, sizeof(QXVTEVENT));
  auto* record = event.As<QXVTEVENT>();
  record->wPage = page;
  record->wSubPage = subPage;
  record->wCount = count;
  record->wType = type;
  return event;
}

// The idle poll: the head alone.
inline FakeEvent IdleEvent() { return FakeEvent(QXEVNT_IDLE, sizeof(QXEVENT)); }

inline FakeEvent UserEvent() { return FakeEvent(QX_EVN_USER, sizeof(QXEVENT)); }

}  // namespace orv::testkit
