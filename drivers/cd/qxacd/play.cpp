// Play from a track, the position timer, the end of play, the escapes and the fast search.
#include <cstdio>

#include "drivers/cd/qxacd/qxacd.h"
#include "platform/user/user.h"

namespace qxacd {

namespace {

// Both periods are in milliseconds. The silent period applies when no play time is configured for
// the fast search.
constexpr UINT kPositionPeriod = 1000;
constexpr UINT kSilentSearchPeriod = 900;

// The procedure is null until the device has been opened and again after the close, so an event
// raised outside that span is dropped.
void Notify(WORD code, QXEVENT* event) {
  if (TheState().notify != nullptr) TheState().notify(code, event);
}

// The id is forgotten even when KillTimer fails, so a further call does nothing and the next start
// begins from a clean state.
void KillPositionTimer() {
  State& state = TheState();
  if (state.positionTimer == 0) return;
  if (!KillTimer(HWND(), state.positionTimer)) Trace("StopTimer FAILED!");
  state.positionTimer = 0;
}

void KillSearchTimer() {
  State& state = TheState();
  if (state.searchTimer == 0) return;
  if (!KillTimer(HWND(), state.searchTimer)) Trace("StopFPTimer FAILED!");
  state.searchTimer = 0;
}

// The old timer has to go first: with no window, SetTimer ignores the id passed and makes a new
// timer each time, and overwriting the stored id would leave the old one running with no way to
// stop it.
bool RestartPositionTimer() {
  KillPositionTimer();
  TheState().positionTimer = SetTimer(HWND(), 0, kPositionPeriod, &TIMERHANDLINGPROC);
  if (TheState().positionTimer != 0) return true;
  Trace("StartTimer FAILED !!");
  return false;
}

// Plays on from the current position (or from `from` in the current time format) to the end
// of the disc, the end reported to the window.
MCIERROR PlayOn(const DWORD* from) {
  MCI_PLAY_PARMS play{TheState().window.value(), from != nullptr ? *from : 0, 0};
  // Every play asks for MCI_NOTIFY, which is how ACDDUMMYWNDPROC learns of the end. When another
  // command cuts play short, MCI reports something other than success, and the window procedure
  // ignores that.
  return Command(MCI_PLAY, MCI_NOTIFY | (from != nullptr ? MCI_FROM : 0), &play);
}

// The target is read in the time format set at that moment, so the caller must have chosen the
// format first.
MCIERROR SeekTo(DWORD to) {
  MCI_SEEK_PARMS seek{0, to};
  return Command(MCI_SEEK, MCI_TO, &seek);
}

// The fast search reached an end of the disc: play ends at the start of track 1.
void EndSearch() {
  StopTimers();
  SendEnd();
  // The search handlers leave the format at milliseconds. Without the switch the packed TMSF value
  // would be taken as a number of milliseconds.
  SetTimeFormat(MCI_FORMAT_TMSF);
  SeekTo(MCI_MAKE_TMSF(1, 0, 0, 0));
}

// A fast-search step to `to` (milliseconds): a snippet played from there, or a silent seek.
void StepTo(DWORD to) {
  if (TheState().seekplay != 0) {
    // The next tick moves on from wherever this snippet has got to, so the search gains the skip
    // plus the time played.
    PlayOn(&to);
  } else {
    Command(MCI_PAUSE, 0, nullptr);
    SeekTo(to);
  }
}

// The setting counts tenths of a second: the default of 50 gives 5000 ms.
DWORD SkipMilliseconds() { return DWORD{TheState().seekskip} * 100; }

WORD ResultOf(MCIERROR error) { return error == 0 ? QX_OK : QX_ERROR_FAILED; }

// Sets the timer that carries the search; the first step comes one period later. A search already
// running is replaced, so the direction can be changed without stopping. The position timer is
// left running.
WORD StartFastPlay(bool forward) {
  State& state = TheState();
  KillSearchTimer();
  if (MCIERROR error = SetTimeFormat(MCI_FORMAT_MILLISECONDS)) return ResultOf(error);
  // The play setting counts tenths of a second, so 10 gives a step every 1000 ms. When its lower
  // 14 bits are zero the silent period is used instead.
  const UINT period = (state.seekplay & 0x3FFF) == 0 ? kSilentSearchPeriod : UINT{state.seekplay} * 100;
  state.searchTimer = SetTimer(HWND(), 0, period, forward ? &FORWARDHANDLINGPROC : &BACKWARDHANDLINGPROC);
  if (state.searchTimer == 0) Trace("StartFPTimer FAILED !!");
  return QX_OK;
}

// Next (+1) or previous (-1) track from the current one.
WORD StepTrack(int step) {
  MCIERROR error = SetTimeFormat(MCI_FORMAT_TMSF);
  const int current = static_cast<int>(Status(MCI_STATUS_CURRENT_TRACK, 0, &error));
  if (error != 0) return QX_ERROR_FAILED;
  if (step > 0) {
    const int tracks = static_cast<int>(Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, &error));
    // On the last track there is nothing to step to: play and its timer go on as they were.
    if (error != 0 || current >= tracks) return QX_ERROR_FAILED;
  }
  // Reached once the target is known to exist, so a refused step leaves the timers alone. Going
  // back from track 1 starts track 1 again; from track 5 it plays track 4.
  StopTimers();
  return PlayFromTrack(step > 0 ? current + 1 : (current > 1 ? current - 1 : 1));
}

}  // namespace

// The single way to send a command to the open device. Errors are traced here with MCI's own text,
// so callers need not report them and simply pass the code on.
MCIERROR Command(UINT message, DWORD flags, void* parms) {
  const MCIERROR error = mciSendCommand(TheState().mci, message, flags, reinterpret_cast<DWORD_PTR>(parms));
  if (error != 0) {
    char text[128] = {};
    mciGetErrorString(error, text, sizeof text);
    char line[192];
    std::snprintf(line, sizeof line, "MCI error %lu: %s", static_cast<unsigned long>(error), text);
    Trace(line);
  }
  return error;
}

MCIERROR SetTimeFormat(DWORD format) {
  MCI_SET_PARMS set{0, format, 0};
  return Command(MCI_SET, MCI_SET_TIME_FORMAT, &set);
}

// Track 0 means the disc as a whole, as MCI_TRACK is then left out. A failed query gives 0, which
// can also be a real value, so a caller that must tell them apart passes `error`.
DWORD Status(DWORD item, DWORD track, MCIERROR* error) {
  MCI_STATUS_PARMS status{0, 0, item, track};
  const MCIERROR result = Command(MCI_STATUS, MCI_STATUS_ITEM | (track != 0 ? MCI_TRACK : 0), &status);
  if (error != nullptr) *error = result;
  return result == 0 ? status.dwReturn : 0;
}

DWORD Mode() { return Status(MCI_STATUS_MODE); }

void StopTimers() {
  KillPositionTimer();
  KillSearchTimer();
}

// The device is left in TMSF format, and play runs from the track to the end of the disc, not to
// the end of the track. The position timer starts after play has been accepted.
WORD PlayFromTrack(int track) {
  if (SetTimeFormat(MCI_FORMAT_TMSF) != 0) return QX_ERROR_FAILED;
  const DWORD from = MCI_MAKE_TMSF(static_cast<BYTE>(track), 0, 0, 0);
  if (PlayOn(&from) != 0) return QX_ERROR_FAILED;
  return RestartPositionTimer() ? QX_OK : QX_ERROR_FAILED;
}

// The current track is asked for after the stop, and the head is put back to its start. A resume
// from the stopped state therefore begins that track from the beginning.
MCIERROR StopPlay() {
  StopTimers();
  MCIERROR error = Command(MCI_STOP, 0, nullptr);
  if (error != 0) return error;
  if ((error = SetTimeFormat(MCI_FORMAT_TMSF)) != 0) return error;
  const DWORD track = Status(MCI_STATUS_CURRENT_TRACK, 0, &error);
  if (error != 0) return error;
  return SeekTo(MCI_MAKE_TMSF(static_cast<BYTE>(track), 0, 0, 0));
}

void SendEnd() {
  // The record lives in the state and is handed out by pointer, so the word is set again for each
  // send.
  TheState().endEvent.wStopped = 1;
  Notify(QXEVNT_STATE, &TheState().endEvent.head);
}

// Runs one escape for ACDESCAPE, which has already refused everything but the query on a closed
// device.
WORD Escape(WORD code, const void* in) {
  State& state = TheState();
  switch (code) {
    case QX_ESC_QUERYCOMMAND: {
      if (in == nullptr) return QX_ERROR_NOTSUPPORTED;
      const WORD asked = *static_cast<const WORD*>(in);
      // The ranges rely on the numeric order of the codes. A case added to this switch is reported
      // as known only if its code falls into one of them.
      const bool known = (asked >= QX_ESC_NEXTTRACK && asked <= QX_ESC_STOPFASTPLAY) ||
                         (asked >= QX_ESC_STOP && asked <= QX_ESC_RESUME);
      return known ? QX_OK : QX_ERROR_NOTSUPPORTED;
    }
    case QX_ESC_NEXTTRACK: return StepTrack(1);
    case QX_ESC_PREVTRACK: return StepTrack(-1);
    case QX_ESC_STARTFASTPLAY:
      // The value 1 means forward; a null pointer or another value means backward.
      return StartFastPlay(in != nullptr && *static_cast<const WORD*>(in) == 1);
    case QX_ESC_STOPFASTPLAY:
      if (state.searchTimer == 0) return QX_ERROR_FAILED;
      KillSearchTimer();
      Command(MCI_STOP, 0, nullptr);
      return ResultOf(PlayOn(nullptr));
    case QX_ESC_STOP: return ResultOf(StopPlay());
    case QX_ESC_PAUSE:
      if (Mode() != MCI_MODE_PLAY) return QX_ERROR_FAILED;
      // Stops a fast search too, whose next tick would otherwise move the head of the paused
      // device.
      StopTimers();
      return ResultOf(Command(MCI_PAUSE, 0, nullptr));
    case QX_ESC_RESUME: {
      const DWORD mode = Mode();
      if (mode != MCI_MODE_PAUSE && mode != MCI_MODE_STOP) return QX_ERROR_FAILED;
      if (!RestartPositionTimer()) return QX_ERROR_FAILED;
      // Resumed play still reports its end.
      return ResultOf(PlayOn(nullptr));
    }
    default: return QX_ERROR_NOTSUPPORTED;
  }
}

// Reports the length of the current track and the position in it, once a second. Several queries
// in different formats are needed, and the format is left at TMSF. The handlers of the fast search
// share the device, which is why each of them sets its own format on every tick.
void CALLBACK TIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  State& state = TheState();
  if (!state.opened) return;
  SetTimeFormat(MCI_FORMAT_TMSF);
  const DWORD track = Status(MCI_STATUS_CURRENT_TRACK);
  SetTimeFormat(MCI_FORMAT_MSF);
  const DWORD length = Status(MCI_STATUS_LENGTH, track);
  SetTimeFormat(MCI_FORMAT_TMSF);
  const DWORD position = Status(MCI_STATUS_POSITION);
  const BYTE minutes = MCI_MSF_MINUTE(length);
  const BYTE played = MCI_TMSF_MINUTE(position);
  QXPOSITIONEVENT& event = state.positionEvent;
  event.wFlags = QX_POSITION_FIRST | QX_POSITION_SECOND;
  // MCI gives minutes without hours, so they are split here: 75 minutes become 1 hour and 15
  // minutes. The frames are dropped.
  event.first = QXTHMS{static_cast<BYTE>(track), static_cast<BYTE>(minutes / 60), static_cast<BYTE>(minutes % 60),
                       MCI_MSF_SECOND(length)};
  event.second = QXTHMS{MCI_TMSF_TRACK(position), static_cast<BYTE>(played / 60), static_cast<BYTE>(played % 60),
                        MCI_TMSF_SECOND(position)};
  Notify(QXEVNT_POSITION, &event.head);
}

void CALLBACK FORWARDHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  SetTimeFormat(MCI_FORMAT_MILLISECONDS);
  const DWORD length = Status(MCI_STATUS_LENGTH);
  const DWORD position = Status(MCI_STATUS_POSITION);
  const DWORD to = position + SkipMilliseconds();
  // With a 60000 ms disc and a 5000 ms skip, a position of 54000 steps to 59000, while 55000
  // reaches the end and finishes the search.
  if (to >= length) {
    EndSearch();
    return;
  }
  StepTo(to);
}

void CALLBACK BACKWARDHANDLINGPROC(HWND, UINT, UINT, DWORD) {
  SetTimeFormat(MCI_FORMAT_MILLISECONDS);
  const DWORD position = Status(MCI_STATUS_POSITION);
  // The margin of 10 ms also keeps the subtraction from wrapping below zero. With a 5000 ms skip,
  // 5011 steps back to 11, and 5010 ends the search.
  if (position > SkipMilliseconds() + 10) {
    StepTo(position - SkipMilliseconds());
    return;
  }
  EndSearch();
}

LRESULT CALLBACK ACDDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != MM_MCINOTIFY) return DefWindowProc(hwnd, message, wParam, lParam);
  State& state = TheState();
  // A notification counts if it reports success and comes from the device open now. One from a
  // device closed in the meantime carries another id and is dropped.
  if (wParam != MCI_NOTIFY_SUCCESSFUL || state.mci == 0 || static_cast<MCIDEVICEID>(lParam) != state.mci) return 0;
  SendEnd();
  KillPositionTimer();
  return 0;
}

}  // namespace qxacd
