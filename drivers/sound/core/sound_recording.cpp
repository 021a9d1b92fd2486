// The recording steps the sound mixer drivers share.
#include "drivers/sound/core/sound_recording.h"

#include <cstdarg>
#include <cstring>

#include "config/orvcfg.h"
#include "drivers/sound/core/sound_trace.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/kernel/session.h"
#include "platform/kernel/lstr.h"

namespace sound {

namespace {

constexpr DWORD kDefaultMinFree = 0x100000;
constexpr UINT kTimerPeriodMs = 1000;
constexpr DWORD kSystemTickMs = 55;

}  // namespace

// The time limit's byte rate is kept apart from the wave layout. A value outside 0 to 3 takes the
// default row, so a number that is not known still records.
std::optional<RecordingQuality> QualityOf(WORD quality) {
  switch (quality) {
    case 0: return std::nullopt;
    case 1: return RecordingQuality{1, 11025, 11025};
    // At 8 bits a sample is one byte, so 2 channels * 22050 samples give the 44100 bytes a second
    // of this row.
    case 2: return RecordingQuality{2, 22050, 44100};
    case 3: return RecordingQuality{2, 44100, 88200};
    default: return RecordingQuality{1, 11025, 88200};
  }
}

std::string WaveFileName(const char* file) {
  std::string name = file;
  std::size_t last = name.find_last_of("\\/:");
  std::size_t start = last == std::string::npos ? 0 : last + 1;
  // The search starts after the last separator, so a dot in a directory name stays, and it cuts at
  // the first dot: "C:\A.B\x.y.z" becomes "C:\A.B\x.WAV".
  std::size_t dot = name.find('.', start);
  if (dot != std::string::npos) name.erase(dot);
  return name + ".WAV";
}

DWORD RecordingLimit(WORD duration, DWORD bytesPerSec, const char* file) {
  // Whole seconds only: 25 tenths give 2, and anything below 10 gives 0.
  DWORD limit = duration / 10;
  char letter = file[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  diskfree_t free{};
  if (letter < 'A' || letter > 'Z' || _dos_getdiskfree(static_cast<unsigned>(letter - 'A' + 1), &free) != 0) {
    return limit;  // a drive that cannot be asked does not limit the recording
  }
  DWORD minFree = kDefaultMinFree;
  CONFIGREADITEM("\\hardware\\recording\\minfree", CONFIG_DWORD, &minFree, sizeof minFree);
  DWORD bytes = DWORD{free.bytes_per_sector} * free.avail_clusters * free.sectors_per_cluster;
  // The values are unsigned, so a drive with less than the reserve must give 0 here; the
  // subtraction would wrap to a huge room.
  DWORD room = bytes > minFree ? bytes - minFree : 0;
  // With 3 MB free, a 1 MB reserve and 44100 bytes a second, 2097152 / 44100 cuts the limit to 47
  // s. A rate of 0 skips the division and the cut.
  if (bytesPerSec != 0 && room / bytesPerSec < limit) limit = room / bytesPerSec;
  return limit;
}

std::string SoundRecorder::ErrorText(MCIERROR error) {
  char text[128] = "";
  // An error without a text of its own shows as its decimal number.
  if (!mciGetErrorString(error, text, sizeof text)) orv::FormatBounded(text, sizeof text, "%lu", error);
  return text;
}

void SoundRecorder::Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TraceFormatted(trace_, format, args);
  va_end(args);
}

MCIERROR SoundRecorder::PrepareMci(HWND window, const RecordingQuality& quality) {
  MCI_OPEN_PARMS open{};
  open.dwCallback = static_cast<DWORD>(window.value());
  open.lpstrDeviceType = "waveaudio";
  open.lpstrElementName = "";
  MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
  if (error != 0) {
    Trace("\tSound: Record(): MCI_OPEN problem: %s\n", ErrorText(error).c_str());
    return error;
  }
  // The id is kept before MCI_SET, because CloseMci works on mci_ and has to close the device if
  // the layout is refused.
  mci_ = static_cast<MCIDEVICEID>(open.wDeviceID);
  MCI_WAVE_SET_PARMS set{};
  set.wFormatTag = WAVE_FORMAT_PCM;
  set.nChannels = quality.channels;
  set.nSamplesPerSec = quality.samplesPerSec;
  set.wBitsPerSample = 8;
  set.nBlockAlign = static_cast<UINT>(quality.channels * 8 / 8);
  set.nAvgBytesPerSec = quality.channels * 8 * quality.samplesPerSec / 8;
  error = mciSendCommand(mci_, MCI_SET,
                         MCI_WAVE_SET_FORMATTAG | MCI_WAVE_SET_CHANNELS | MCI_WAVE_SET_SAMPLESPERSEC |
                             MCI_WAVE_SET_AVGBYTESPERSEC | MCI_WAVE_SET_BLOCKALIGN | MCI_WAVE_SET_BITSPERSAMPLE,
                         reinterpret_cast<DWORD_PTR>(&set));
  if (error != 0) {
    Trace("\tSound: Record(): MCI_SET problem: %s\n", ErrorText(error).c_str());
    CloseMci();
  }
  return error;
}

MCIERROR SoundRecorder::StartMci(HWND window) {
  MCI_RECORD_PARMS record{};
  record.dwCallback = static_cast<DWORD>(window.value());
  // MCI_NOTIFY without MCI_WAIT returns while the recording runs; the window hears of its end by
  // message.
  MCIERROR error = mciSendCommand(mci_, MCI_RECORD, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&record));
  if (error != 0) {
    Trace("\tSound: Record(): MCI_RECORD problem: %s\n", ErrorText(error).c_str());
    CloseMci();
  }
  return error;
}

// The stop and the save both wait, so the data is complete before it is written and written before
// the device closes. The close follows a failed save too.
bool SoundRecorder::FinishMci(const std::string& file) {
  MCI_GENERIC_PARMS stop{};
  mciSendCommand(mci_, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&stop));
  MCI_SAVE_PARMS save{};
  save.lpfilename = file.c_str();
  MCIERROR error = mciSendCommand(mci_, MCI_SAVE, MCI_SAVE_FILE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&save));
  if (error != 0) Trace("\tSound: Record(): MCI_SAVE problem: %s\n", ErrorText(error).c_str());
  CloseMci();
  return error == 0;
}

void SoundRecorder::CloseMci() {
  // An id of 0 means no open device, so a repeated close does nothing.
  if (mci_ == 0) return;
  MCI_GENERIC_PARMS close{};
  mciSendCommand(mci_, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
  mci_ = 0;
}

bool SoundRecorder::StartTimer(TIMERPROC proc, DWORD limit) {
  ticks_ = 0;
  limit_ = limit;
  // Without a window the ticks arrive in the calling task's message queue, so they reach `proc`
  // only while messages are dispatched, as WaitForEnd does.
  timer_ = SetTimer(HWND(), 0, kTimerPeriodMs, proc);
  return timer_ != 0;
}

void SoundRecorder::StopTimer() {
  if (timer_ != 0) KillTimer(HWND(), timer_);
  timer_ = 0;
}

void SoundRecorder::Tick(QXNOTIFYPROC notify, QXEVENT* idle) {
  // The count before this tick is compared: with a limit of 3, ticks 0, 1 and 2 poll and the
  // fourth ends the recording. A limit of 0 ends it at the first tick.
  DWORD tick = ticks_++;
  if (tick != limit_ && recording_) {
    DWORD answer = notify != nullptr ? notify(QXEVNT_IDLE, idle) : 0;
    // The flag is tested again because the notify call may itself have ended the recording.
    if (answer != QX_IDLE_ABORT && recording_) return;
  }
  StopTimer();
  recording_ = false;
  trace_("Sound: Record(): Callback: REC and saving finished\n");
}

bool SoundRecorder::WaitForEnd(int* quitCode) {
  MSG msg{};
  const bool virtualTime = orv::Session::Get().clock().mode() == orv::SessionClock::Mode::Virtual;
  while (recording_) {
    // On the session's virtual clock nothing moves time on while the task waits: it steps
    // through the system ticks itself.
    if (virtualTime && !PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE)) {
      // Reached only with an empty queue; the peek leaves a message in place for GetMessage below.
      orv::WaitForTicks(kSystemTickMs);
      continue;
    }
    if (!GetMessage(&msg, HWND(), 0, 0)) {
      *quitCode = static_cast<int>(msg.wParam);
      // No further tick is dispatched after a quit, so the timer and the flag are cleared here
      // instead of in Tick.
      StopTimer();
      recording_ = false;
      return true;
    }
    TranslateMessage(&msg);
    // A timer message calls the timer's procedure from here; once that clears recording_, the loop
    // ends.
    DispatchMessage(&msg);
  }
  return false;
}

}  // namespace sound
