// Play of the first track through MCI waveaudio, the position timer, the end of play, the
// escapes and the fast-search steps.
#include <cstdio>

#include "drivers/sound/qxwave/qxwave.h"

namespace {

// Plays one file at a time through MCI. WAVEDEVPLAY opens the file and starts play; from then on
// the position timer reports the elapsed time, and the search timer, while it runs, jumps play
// from step to step. Play that reaches its end through MM_MCINOTIFY or a search step sends the end
// event, while StopWave sends none. Everything works on the one WaveDriver behind Wave(), where a
// zero device or timer id means that nothing is open or running.
constexpr UINT kPositionPeriod = 1000;
// Every 550 ms the search moves five seconds from where play has got to, so forward it covers
// about 5.5 s of sound in 0.55 s, ten times normal speed.
constexpr UINT kSearchPeriod = 550;
constexpr DWORD kSearchStepSeconds = 5;

MCIERROR Command(UINT message, DWORD flags, void* parms) {
  return mciSendCommand(Wave().mciDevice, message, flags, reinterpret_cast<DWORD_PTR>(parms));
}

// A failed query reads as 0, so a caller that must tell this from a real zero passes `error`, as
// PlayFile does for the length.
DWORD Status(DWORD item, MCIERROR* error = nullptr) {
  MCI_STATUS_PARMS status{0, 0, item, 0};
  MCIERROR result = Command(MCI_STATUS, MCI_STATUS_ITEM, &status);
  if (error != nullptr) *error = result;
  return result == 0 ? status.dwReturn : 0;
}

void Notify(WORD code, QXEVENT* event) {
  if (Wave().notify != nullptr) Wave().notify(code, event);
}

void KillPositionTimer() {
  if (Wave().positionTimer != 0) KillTimer(HWND(), Wave().positionTimer);
  Wave().positionTimer = 0;
}

// Opens the track's file, in samples, and plays it from 0 with its end reported to the window.
bool PlayFile(const QXWAVETRACK& track) {
  WaveDriver& wave = Wave();
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "waveaudio";
  open.lpstrElementName = track.szFileName;
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
    return false;
  }
  // Stored before the steps that can still fail, so that WAVEDEVPLAY sees the open device and
  // closes it.
  wave.mciDevice = open.wDeviceID;
  // From here on positions, lengths and play starts count in samples; SetPosition and the search
  // steps rely on it.
  MCI_SET_PARMS set{0, MCI_FORMAT_SAMPLES, 0};
  if (Command(MCI_SET, MCI_SET_TIME_FORMAT, &set) != 0 || qxwave::PlayFrom(0) != 0) return false;
  MCIERROR error = 0;
  wave.lengthSamples = Status(MCI_STATUS_LENGTH, &error);
  return error == 0;
}

// A fast-search step that runs past either end ends play.
void EndBySearch() {
  KillPositionTimer();
  qxwave::KillSearchTimer();
  Command(MCI_STOP, 0, nullptr);
  Command(MCI_CLOSE, 0, nullptr);
  // Cleared before the end event, so a play started from the notify procedure finds no device to
  // stop.
  Wave().mciDevice = 0;
  qxwave::SendEnd();
}

bool StartSearchTimer(TIMERPROC step) {
  Wave().searchTimer = SetTimer(HWND(), 0, kSearchPeriod, step);
  return Wave().searchTimer != 0;
}

}  // namespace

namespace qxwave {

// Stopping by hand sends no end event. Both commands need mciDevice, so it is cleared last.
MCIERROR StopWave() {
  WaveTrace("Waveplay: StopWAVE()\n");
  KillPositionTimer();
  KillSearchTimer();
  Command(MCI_STOP, 0, nullptr);
  MCIERROR result = Command(MCI_CLOSE, 0, nullptr);
  Wave().mciDevice = 0;
  return result;
}

bool RestartPositionTimer() {
  // The old timer goes first, or its id would be overwritten and it could no longer be killed.
  KillPositionTimer();
  Wave().positionTimer = SetTimer(HWND(), 0, kPositionPeriod, &WAVETIMERHANDLINGPROC);
  return Wave().positionTimer != 0;
}

void KillSearchTimer() {
  if (Wave().searchTimer != 0) KillTimer(HWND(), Wave().searchTimer);
  Wave().searchTimer = 0;
}

void SetPosition(DWORD samples) {
  WaveDriver& wave = Wave();
  DWORD rate = wave.format.nSamplesPerSec;
  // With 82,687,500 samples at 22,050 per second this is 3750 s, split below into 1:02:30. A rate
  // of 0 gives 0:00:00 instead of a division by zero.
  DWORD seconds = rate != 0 ? samples / rate : 0;
  DWORD hours = seconds / 3600;
  DWORD minutes = (seconds - hours * 3600) / 60;
  wave.positionEvent.wFlags = QX_POSITION_FIRST | QX_POSITION_SECOND;
  wave.positionEvent.second = QXTHMS{1, static_cast<BYTE>(hours), static_cast<BYTE>(minutes),
                                     static_cast<BYTE>(seconds - hours * 3600 - minutes * 60)};
}

void SendEnd() {
  Wave().endEvent.wStopped = 1;
  Notify(QXEVNT_STATE, &Wave().endEvent.head);
}

DWORD McIPosition() { return Status(MCI_STATUS_POSITION); }

MCIERROR PlayFrom(DWORD from) {
  // The window gets MM_MCINOTIFY when this play is over. A later play command replaces the
  // notification, and the window procedure ignores the message for the replaced one.
  MCI_PLAY_PARMS play{Wave().window.value(), from, 0};
  return Command(MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play);
}

}  // namespace qxwave

WORD WAVEDEVPLAY(QXDEVICE* device, QXTRCKLST* list) {
  if (device == nullptr || list == nullptr) return QX_ERROR_ILLEGALPARAM;
  // Checked before the running play is touched, so an empty list leaves it going.
  if (list->nTracks == 0 || list->lpTracks == nullptr || list->lpTracks[0] == nullptr) {
    return QX_ERROR_ILLEGALPARAM;
  }
  if ((list->wFlags & QX_TL_PLAYRANDOM) != 0) WaveTrace("Waveplay: QX_TL_PLAYRANDOM not supported yet!\n");
  if ((list->wFlags & QX_TL_PLAYNONSTOP) != 0) WaveTrace("Waveplay: QX_TL_PLAYNONSTOP not supported yet!\n");
  WaveDriver& wave = Wave();
  // Play while playing: the running play stops first, its device closed.
  if (wave.mciDevice != 0) qxwave::StopWave();

  const auto* track = reinterpret_cast<const QXWAVETRACK*>(list->lpTracks[0]);
  // The first time is the track's whole length and stays fixed during play; SetPosition changes
  // only the second, the elapsed time.
  wave.positionEvent.first = QXTHMS{track->track.bTrack, track->track.bHours, track->track.bMinutes,
                                    track->track.bSeconds};
  // SetPosition and the search steps take the sample rate from here, so it is set before either
  // can run.
  wave.format = track->format;
  if (!PlayFile(*track)) {
    WaveTrace("\tWaveplay: Play():PlayFile failed\n");
    if (wave.mciDevice != 0) qxwave::StopWave();
    return QX_ERROR_FAILED;
  }
  qxwave::SetPosition(0);
  if (!qxwave::RestartPositionTimer()) {
    WaveTrace("Waveplay: LOW level problem: StartTimer FAILED !!\n");
    return QX_ERROR_FAILED;
  }
  return QX_OK;
}

void CALLBACK WAVETIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  // The time is read from the device, not counted in ticks, so it stays right after a late tick or
  // a search jump.
  qxwave::SetPosition(qxwave::McIPosition());
  Notify(QXEVNT_POSITION, &Wave().positionEvent.head);
}

LRESULT CALLBACK WAVDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != MM_MCINOTIFY) return DefWindowProc(hwnd, message, wParam, lParam);
  WaveDriver& wave = Wave();
  // Only a play that ran to its end on the device now open counts. Notifications for aborted or
  // replaced plays, and late ones for a closed device, are dropped.
  if (wParam != MCI_NOTIFY_SUCCESSFUL || wave.mciDevice == 0 || static_cast<MCIDEVICEID>(lParam) != wave.mciDevice) {
    return 0;
  }
  KillPositionTimer();
  qxwave::KillSearchTimer();
  Command(MCI_STOP, 0, nullptr);
  Command(MCI_CLOSE, 0, nullptr);
  wave.mciDevice = 0;
  // The listener sees the position return to zero before it hears of the end.
  qxwave::SetPosition(0);
  Notify(QXEVNT_POSITION, &wave.positionEvent.head);
  qxwave::SendEnd();
  return 0;
}

WORD WAVEESCAPE(QXDEVICE*, WORD code, void* in, void*) {
  WaveDriver& wave = Wave();
  switch (code) {
    case QX_ESC_QUERYCOMMAND: {
      if (in == nullptr) return QX_ERROR_ILLEGALPARAM;
      WORD asked = *static_cast<const WORD*>(in);
      // A command added to the switch must be added here too, or the query will deny it.
      bool served = asked == QX_ESC_STARTFASTPLAY || asked == QX_ESC_STOPFASTPLAY || asked == QX_ESC_STOP ||
                    asked == QX_ESC_PAUSE || asked == QX_ESC_RESUME;
      return served ? QX_OK : QX_ERROR_NOTSUPPORTED;
    }
    case QX_ESC_STARTFASTPLAY: {
      if (in == nullptr) return QX_ERROR_ILLEGALPARAM;
      qxwave::KillSearchTimer();
      // Just the value 1 means forward; anything else, such as -1, searches backward.
      bool forward = *static_cast<const int*>(in) == 1;
      if (!StartSearchTimer(forward ? &WAVEFORWARDHANDLINGPROC : &WAVEBACKWARDHANDLINGPROC)) {
        WaveTrace("StartFPTimer FAILED !!\n");
      }
      return QX_OK;
    }
    case QX_ESC_STOPFASTPLAY:
      // The failure tells the caller that no search was running, as after a step that ended play.
      if (wave.searchTimer == 0) return QX_ERROR_FAILED;
      qxwave::KillSearchTimer();
      return QX_OK;
    case QX_ESC_STOP:
      return static_cast<WORD>(qxwave::StopWave());
    case QX_ESC_PAUSE: {
      if (Status(MCI_STATUS_MODE) != MCI_MODE_PLAY) {
        WaveTrace("\tWaveplay: PAUSE: device not playing now!\n");
        return QX_ERROR_FAILED;
      }
      KillPositionTimer();
      return static_cast<WORD>(Command(MCI_PAUSE, 0, nullptr));
    }
    case QX_ESC_RESUME: {
      DWORD mode = Status(MCI_STATUS_MODE);
      if (mode != MCI_MODE_PAUSE && mode != MCI_MODE_STOP) {
        WaveTrace("\tWaveplay: Resume problem: device not stopped\n");
        return QX_ERROR_FAILED;
      }
      if (!qxwave::RestartPositionTimer()) return QX_ERROR_FAILED;
      // With its notification, so that the end of the resumed play is reported.
      MCI_PLAY_PARMS play{wave.window.value(), 0, 0};
      // Without MCI_FROM the zero start is ignored and play goes on from where it stood.
      return static_cast<WORD>(Command(MCI_PLAY, MCI_NOTIFY, &play));
    }
    default:
      return QX_ERROR_NOTSUPPORTED;
  }
}

void CALLBACK WAVEFORWARDHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  DWORD step = kSearchStepSeconds * Wave().format.nSamplesPerSec;
  DWORD position = qxwave::McIPosition();
  // At 8000 samples per second a step is 40,000. In a file of 80,000, position 20,400 moves to
  // 60,400, while 60,400 would reach 100,400 and ends play.
  if (position + step >= Wave().lengthSamples) {
    EndBySearch();
  } else {
    qxwave::PlayFrom(position + step);
  }
}

void CALLBACK WAVEBACKWARDHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  DWORD step = kSearchStepSeconds * Wave().format.nSamplesPerSec;
  DWORD position = qxwave::McIPosition();
  // Play must be at least six seconds in, which also keeps the subtraction below from wrapping. At
  // 8000 samples per second the limit is 48,000: 44,400 ends play, 68,400 moves back to 28,400.
  if (position < step + Wave().format.nSamplesPerSec) {
    EndBySearch();
  } else {
    qxwave::PlayFrom(position - step);
  }
}
