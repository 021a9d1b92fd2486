// Arbitrary bytes as a wave file: the RIFF reader from memory and from a file, the wave player's
// make-track, and the MCI waveaudio device opened on it and played a little. Nothing may read
// outside the file or its chunks, whatever their sizes claim.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "devmgr/qxdrv.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/wave_file.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"

namespace {

orv::testing::TempHome* g_home = nullptr;
// Stays null when the driver does not load or lacks the entry; each input then skips the
// make-track step.
QXMAKETRACKPROC g_makeTrack = nullptr;

// Results are ignored, since a command may well fail on arbitrary bytes.
void PlayALittle(MCIDEVICEID id) {
  MCI_SET_PARMS set{0, MCI_FORMAT_SAMPLES, 0};
  mciSendCommand(id, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set));
  MCI_STATUS_PARMS status{0, 0, MCI_STATUS_LENGTH, 0};
  mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
  // Plays from sample 0 to at most 100: a length of 40 ends at 40, one of 5000 at 100.
  MCI_PLAY_PARMS play{0, 0, status.dwReturn < 100 ? status.dwReturn : 100};
  mciSendCommand(id, MCI_PLAY, MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&play));
  // The session runs on a virtual clock, so playing time is given here instead of waited for.
  orv::Session::Get().clock().Advance(20);
  orv::mm::SoundEngine::Get().Flush();
  status.dwItem = MCI_STATUS_POSITION;
  mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
}

}  // namespace

// libFuzzer calls this once before the first input. The modules go into the home before the
// session starts on it, and the driver is loaded only once the session is running.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orv::mm::SetAudioSettings({orv::mm::AudioOutput::Off, 8000});
  g_home = new orv::testing::TempHome();  // outlives the run
  for (const char* module : {"ORVCFG.DLL", "QXLOG.DLL", "QXWAVE.DRV"}) g_home->InstallModule(module);
  orv::SessionOptions options;
  options.home = g_home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  orv::user::StartDisplay(64, 48, orv::present::CreateHeadlessPresenter());
  HINSTANCE driver = LoadLibrary("QXWAVE.DRV");
  // Win16 LoadLibrary answers an error code below 32 instead of a handle. The entry is looked up
  // by ordinal 1, not by name.
  if (driver.value() >= 32) g_makeTrack = reinterpret_cast<QXMAKETRACKPROC>(GetProcAddress(driver, MAKEINTRESOURCE(1)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::mm::WaveFile wave;
  orv::mm::ReadWaveMemory(data, size, &wave);

  {
    // The inner block closes the stream, so the bytes are written out before the path is read
    // below. Truncating keeps the tail of a longer earlier input out of this one.
    std::ofstream file(g_home->OnC("FUZZ.WAV"), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  orv::mm::ReadWaveFile("C:\\FUZZ.WAV", &wave);

  if (g_makeTrack != nullptr) {
    QXDEVICE device{};
    QXWAVETRACK track{};
    g_makeTrack(&device, "C:\\FUZZ.WAV", &track.track);
  }

  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "waveaudio";
  open.lpstrElementName = "C:\\FUZZ.WAV";
  // A refused open leaves no device to play or close. An opened one is closed at once, because the
  // session lives on across inputs and devices would pile up.
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open)) == 0) {
    PlayALittle(open.wDeviceID);
    mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, 0);
  }
  return 0;
}
