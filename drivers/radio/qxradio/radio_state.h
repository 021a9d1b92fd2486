// QXRADIO's state: one driver, one open device, one tuner handler, the poll timer and the radio
// info event that carries the last name and text sent.
#pragma once

#include <memory>

#include "devmgr/qxdrv.h"
#include "drivers/radio/qxradio/radio.h"
#include "platform/user/user.h"

namespace qxradio {

inline constexpr const char* kTag = "Analog Radio";
inline constexpr WORD kStartFrequency = 8750;
inline constexpr WORD kBandEnd = 10800;
inline constexpr UINT kPollMs = 300;
inline constexpr DWORD kSettleMs = 40;

// The radio info event: its head, then the name and the text areas it points to.
struct QXRADIOINFO {
  QXRADIOEVENT event;
  char szStationName[32];
  char szRadioText[66];
};

struct RadioDriver {
  HINSTANCE instance = 0;
  WORD talk = 0;
  bool enabled = false;
  DWORD hardwareId = 0;
  bool opened = false;
  std::unique_ptr<Radio> handler;
  QXDEVICE* device = nullptr;
  QXNOTIFYPROC notify = nullptr;
  UINT timer = 0;
  TIMERPROC timerInstance = nullptr;
  QXRADIOINFO info{};
  QXNOTIFYPROC infoNotify = nullptr;  // the event's procedure, cleared at close
  bool scanStarted = false;
};

RadioDriver& Driver();

// The frequency as its name: " 87.50 MHz", "100.05 MHz".
void FrequencyText(WORD frequency, char* text, std::size_t size);

void StartPollTimer();
void StopPollTimer();

}  // namespace qxradio

extern "C" {
WORD QXENABLE(const char* name, WORD unit, QXDESC* desc);
WORD QXDISABLE(QXDESC* desc);
WORD QXQUERY(char* name, WORD unit);
WORD DEVOPEN(QXDESC* desc, QXDEVICE* device, QXNOTIFYPROC notify);
WORD DEVCLOSE(QXDEVICE* device);
WORD DEVESCAPE(QXDEVICE* device, WORD code, void* in, void* out);
WORD DEVTUNE(QXDEVICE* device, QXSTATION* station);
WORD DEVSCANFIRST(QXDEVICE* device, void* station);
WORD DEVSCANNEXT(QXDEVICE* device, void* station);
void CALLBACK TIMERHANDLINGPROC(HWND window, UINT message, UINT id, DWORD time);
}
