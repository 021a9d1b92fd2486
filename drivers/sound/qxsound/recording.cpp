// The sound driver: recording the active client's sound into a wave file, through the MCI
// "waveaudio" device or straight from a wave-input device.
#include "drivers/sound/core/sound_recording.h"
#include "drivers/sound/qxsound/direct_recording.h"
#include "drivers/sound/qxsound/qxsound.h"
#include "support/qxlog/qxlog.h"

namespace {

// One recorder serves both SNDRECORD and the timer procedure, which has no other way to reach the
// running recording.
sound::SoundRecorder& Recorder() {
  static sound::SoundRecorder recorder(&SoundTrace);
  return recorder;
}

DirectRecording& Direct() {
  static DirectRecording direct(&SoundTrace);
  return direct;
}

HWAVEIN g_direct_input = 0;  // the wave input whose notices finish the direct recording

}  // namespace

// Runs a whole recording and returns only when it has ended: check the client and the space,
// prepare the input, start timer and recording, wait, save, then restore the mixer. The checks
// come before anything is opened, so their failures need no cleanup.
WORD SNDRECORD(QXDEVICE*, const char* file) {
  if (file == nullptr) return QX_ERROR_ILLEGALPARAM;
  SoundDriver& sound = Sound();
  sound::SoundRecorder& recorder = Recorder();
  // Calls can arrive while an earlier one is still waiting for its end; the recorder and the
  // direct input exist once, so a second recording is refused.
  if (recorder.recording()) {
    SoundTrace("\tSound: Record(): a recording is running\n");
    return QX_ERROR_FAILED;
  }
  SoundClient* client = sound.clients().active();
  if (client == nullptr) {
    SoundTrace("\tSound: Record(): no client activated !!");
    return QX_ERROR_FAILED;
  }
  const std::string name = sound::WaveFileName(file);
  auto quality = sound::QualityOf(client->recordingQuality);
  if (!quality) {
    LOG_WARNING(QXDEV_AUDIOMIXER, "recording disabled by device settings");
    return QX_ERROR_FAILED;
  }
  const SoundRules& rules = BuildRules();
  DWORD limit = sound::RecordingLimit(client->recordingDuration, quality->limitBytesPerSec, file);
  // Limits of 0 and 1 are refused; 2 is the smallest that records.
  if (limit < 2) {
    if (rules.warnsOfSpace) LOG_WARNING(QXDEV_AUDIOMIXER, "not enough space on harddisk for recording");
    return QX_ERROR_FAILED;
  }
  const bool direct = rules.recordsDirect && client->recordingDevice != 0;
  // Channel, level and device are copied now because the active client can change during the wait.
  // After it, `client` is not used again.
  const WORD channel = client->channel;
  const DWORD level = client->audioLevel;
  QXDEVICE* const recorded = client->device;
  // Builds with this rule set the record line before the input is opened, and again once the
  // recording has started.
  if (rules.readiesRecordFirst) sound.mixer->RecordStart(channel, level);
  if (direct) {
    if (!Direct().Prepare(name, client->recordingDevice, sound.window)) {
      recorder.Trace("\tSound: Record(): Initialisation failed with MCI Error %s\n", "");
      return QX_ERROR_FAILED;
    }
  } else if (MCIERROR error = recorder.PrepareMci(sound.window, *quality); error != 0) {
    recorder.Trace("\tSound: Record(): Initialisation failed with MCI Error %s\n",
                   sound::SoundRecorder::ErrorText(error).c_str());
    return QX_ERROR_FAILED;
  }
  // The timer starts before the recording, so no recording runs without a limit. If it fails, the
  // prepared input must be given back here.
  if (!recorder.StartTimer(&SNDTIMERHANDLINGPROC, limit)) {
    SoundTrace("\tSound: Record(): Start Timer failed ->QUIT Recording!!\n");
    if (direct) Direct().Release();
    else recorder.CloseMci();
    return QX_ERROR_FAILED;
  }
  recorder.SetRecording(true);
  g_direct_input = 0;
  // A failed direct start has already released its device and file, so only the timer and the
  // recording flag remain to be undone.
  bool started = direct ? Direct().Start() : recorder.StartMci(sound.window) == 0;
  if (!started) {
    SoundTrace("\tSound: Record(): MCI Error starting the recording\n");
    recorder.StopTimer();
    recorder.SetRecording(false);
    return QX_ERROR_FAILED;
  }
  // Set only after a successful start; until then the window procedure ignores wave-input notices.
  if (direct) g_direct_input = Direct().input();
  sound.mixer->RecordStart(channel, level);
  int quitCode = 0;
  bool quit = recorder.WaitForEnd(&quitCode);
  // The window procedure may have finished a direct recording already, since its buffer is full
  // after about 3 seconds. Finish then just reports whether that file was saved.
  bool saved = direct ? Direct().Finish() : recorder.FinishMci(name);
  g_direct_input = 0;
  if (saved) SoundTrace("\tSound: Record(): file saved\n");
  sound.mixer->RecordStop(channel);
  // Asked for again, because the client may have changed or gone during the wait.
  SoundClient* active = sound.clients().active();
  // Stopping the record line silences some lines that also play: the client still playing gets
  // its line back, and the master the volume it had (routing sets it to 0).
  if (rules.readiesRecordFirst && active != nullptr && active->device == recorded) {
    sound.mixer->Route(channel);
    sound.mixer->SetMasterVolume(active->volume);
  }
  // A client of device class 0 counts as additional: once the recording is over, the last regular
  // client, if there is one, is activated in its place.
  if (active != nullptr && active->device->lpDesc->wDevClass == 0) {
    SoundTrace("\nSound: deactivate additional client\n");
    if (SoundClient* last = sound.clients().lastClient(); last != nullptr) SNDACTIVATE(sound.device, last->device);
  }
  // The wait took the quit message out of the queue; posting it again lets the application's own
  // message loop end.
  if (quit) PostQuitMessage(quitCode);
  return saved ? QX_OK : QX_ERROR_FAILED;
}

void CALLBACK SNDTIMERHANDLINGPROC(HWND, UINT, UINT, DWORD) { Recorder().Tick(Sound().notify, &Sound().idle); }

LRESULT CALLBACK SNDDUMMYWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A build that does not record directly handles just the MCI notice and leaves wave-input
  // messages to the default procedure.
  if (!BuildRules().recordsDirect && message != MM_MCINOTIFY) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case MM_MCINOTIFY: return 0;
    case MM_WIM_DATA:
    case MM_WIM_CLOSE:
      SoundTrace(message == MM_WIM_DATA ? "\t\t\tSOUND: DUMMY WINDOW: MM_WIM_DATA\n"
                                        : "\t\t\tSOUND: DUMMY WINDOW: MM_WIM_CLOSE\n");
      // Only the running recording's input finishes it; a late notice of an earlier one does not.
      if (g_direct_input != 0 && static_cast<HWAVEIN>(wParam) == g_direct_input) Direct().Finish();
      return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
