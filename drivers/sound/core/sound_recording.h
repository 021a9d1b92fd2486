// Recording the active client's sound, the part both sound mixer drivers share: the file name, the
// quality table, the time limit, the one-second timer and its loop, and the MCI "waveaudio" way.
#pragma once

#include <optional>
#include <string>

#include "devmgr/qxdrv.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"

namespace sound {

struct RecordingQuality {
  WORD channels;
  DWORD samplesPerSec;
  DWORD limitBytesPerSec;  // the rate the time limit is counted with
};

// Nothing for quality 0 (recording disabled).
std::optional<RecordingQuality> QualityOf(WORD quality);

// The wave file for a recording's file argument: the extension of its last component replaced by,
// or given, ".WAV".
std::string WaveFileName(const char* file);

// Seconds to record: the configured duration (tenths) cut to what the drive of `file` holds above
// \hardware\recording\minfree at `bytesPerSec`.
DWORD RecordingLimit(WORD duration, DWORD bytesPerSec, const char* file);

class SoundRecorder {
public:
  explicit SoundRecorder(void (*trace)(const char* text)) : trace_(trace) {}

  bool recording() const { return recording_; }

  // The MCI way: a new recording in the quality's layout, notifications to `window`. 0 or the
  // MCI error; the device is closed again on failure.
  MCIERROR PrepareMci(HWND window, const RecordingQuality& quality);
  MCIERROR StartMci(HWND window);
  // Stops, saves into `file` and closes; false when the save failed (no file is left).
  bool FinishMci(const std::string& file);
  void CloseMci();

  // The one-second timer over `limit` seconds, ticking into `proc`.
  bool StartTimer(TIMERPROC proc, DWORD limit);
  void StopTimer();
  // The timer's tick: the idle poll, and the end of the recording after the limit or an abort.
  void Tick(QXNOTIFYPROC notify, QXEVENT* idle);
  void SetRecording(bool on) { recording_ = on; }
  // Handles the task's messages until the recording ends. A WM_QUIT ends it too and is posted
  // again once the recording is saved: true then, with its exit code.
  bool WaitForEnd(int* quitCode);

  // The text of an MCI error for the trace.
  static std::string ErrorText(MCIERROR error);
  void Trace(const char* format, ...);

private:
  void (*trace_)(const char*);
  bool recording_ = false;
  DWORD ticks_ = 0;
  DWORD limit_ = 0;
  UINT timer_ = 0;
  MCIDEVICEID mci_ = 0;
};

}  // namespace sound
