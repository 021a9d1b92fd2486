// The poll timer: every 300 ms after a tune the handler's status and RDS data are read, and a
// changed station name or radio text goes to the module as a radio info event.
#include <cstring>

#include "drivers/radio/qxradio/radio_state.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/proc_instance.h"

namespace qxradio {

namespace {

constexpr const char* kFunction = "TimerHandlingProc()";

void Say(const char* function, const char* text) { Trace(kTag, function, "%s", text); }

// The caller must have checked infoNotify first, since it is called here without a test. The
// module gets a pointer into driver.info, so the name or text has to be copied there before the
// call.
void Send(WORD code) {
  RadioDriver& driver = Driver();
  driver.info.event.wFlags = code;
  driver.infoNotify(QXEVNT_RADIO, &driver.info.event.head);
}

}  // namespace

void StartPollTimer() {
  RadioDriver& driver = Driver();
  // Both strings are cleared even when the timer already runs, so the previous station's data does
  // not outlast the call.
  driver.info.szStationName[0] = '\0';
  driver.info.szRadioText[0] = '\0';
  if (driver.timer != 0) {
    Say("StartTimer()", "MESSAGE: The timer is already active.");
    return;
  }
  driver.timerInstance = reinterpret_cast<TIMERPROC>(
      MakeProcInstance(reinterpret_cast<FARPROC>(&TIMERHANDLINGPROC), driver.instance));
  // With no window given, SetTimer chooses the id itself. It is kept because KillTimer needs it,
  // and 0 stands for no running timer.
  driver.timer = SetTimer(nullptr, 0, kPollMs, driver.timerInstance);
  if (driver.timer == 0) {
    Say("StartTimer()", "MESSAGE:Could not start the timer.");
    FreeProcInstance(reinterpret_cast<FARPROC>(driver.timerInstance));
    driver.timerInstance = nullptr;
  }
}

void StopPollTimer() {
  RadioDriver& driver = Driver();
  if (driver.timer == 0) return;
  // The timer has to end before its procedure instance is freed, because it calls through that
  // address.
  KillTimer(nullptr, driver.timer);
  FreeProcInstance(reinterpret_cast<FARPROC>(driver.timerInstance));
  driver.timer = 0;
  driver.timerInstance = nullptr;
}

}  // namespace qxradio

using qxradio::Driver;
using qxradio::RadioDriver;

extern "C" void CALLBACK TIMERHANDLINGPROC(HWND, UINT message, UINT, DWORD) {
  if (message != WM_TIMER) return;
  RadioDriver& driver = Driver();
  if (!driver.handler) return;
  qxradio::Radio& radio = *driver.handler;
  radio.PollDecoder();
  radio.scanning = 0;
  radio.scanning2 = 0;
  const WORD changes = radio.GetStatus();
  // Off station the tick ends here, before a change bit could send a name or text.
  if (radio.notTuned) {
    qxradio::Say(qxradio::kFunction, "MESSAGE: Data is not tuned");
    return;
  }
  if (driver.infoNotify == nullptr || driver.info.event.head.lpDevice == nullptr) {
    qxradio::Say(qxradio::kFunction, "The notify procedure is undefined.");
    return;
  }
  // An empty name is held back, while an empty text is sent below so that the module learns the
  // text was cleared.
  if ((changes & qxradio::kChangeName) && radio.stationName[0] != '\0') {
    lstrcpyn(driver.info.szStationName, radio.stationName, sizeof driver.info.szStationName);
    qxradio::Send(QX_EVN_RADIO_PROGINFO);
  }
  if (changes & qxradio::kChangeText) {
    lstrcpyn(driver.info.szRadioText, radio.radioText, sizeof driver.info.szRadioText);
    qxradio::Send(QX_EVN_RADIO_RDSTEXT);
  }
}
