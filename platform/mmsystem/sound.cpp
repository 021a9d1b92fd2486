// sndPlaySound: finds the sound as Windows does and plays it through the sound engine, one sound
// at a time (a new one replaces the one playing); keeps a record of what it was asked to play.
#include <cstring>
#include <mutex>

#include "platform/kernel/clock.h"
#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/mmsystem/wave_file.h"

namespace orv::mm {

namespace {

// Guards g_played and g_playing. StillPlaying calls the engine while holding it, so code running
// under the engine's mutex must not take this one.
std::mutex g_mutex;
std::vector<PlayedSound> g_played;
// 0 means none, which works because the engine numbers its streams from 1.
StreamId g_playing = 0;  // the sound of the last call, while the engine has it

std::string FindWave(const std::string& name) {
  OFSTRUCT found{};
  // OF_EXIST only tests for the file and closes it again; the full path is left in the OFSTRUCT.
  if (OpenFile(name.c_str(), &found, OF_EXIST) == HFILE_ERROR) return {};
  return found.szPathName;
}

// A key of [sounds] names "file,description".
std::string FromSoundsSection(const std::string& key) {
  char entry[160] = "";
  GetProfileString("sounds", key.c_str(), "", entry, sizeof entry);
  std::string file = entry;
  std::size_t comma = file.find(',');
  // The entry "ding.wav,Ding" leaves "ding.wav"; an entry without a comma is taken whole.
  if (comma != std::string::npos) file.resize(comma);
  return file.empty() ? std::string() : FindWave(file);
}

// Takes the id and clears it in one locked step, so two callers cannot both destroy the same
// stream. The engine is called after the lock is released.
void StopPlaying() {
  StreamId playing = 0;
  {
    std::lock_guard lock(g_mutex);
    playing = g_playing;
    g_playing = 0;
  }
  if (playing != 0) SoundEngine::Get().Destroy(playing);
}

bool StillPlaying() {
  std::lock_guard lock(g_mutex);
  return g_playing != 0 && SoundEngine::Get().Playing(g_playing);
}

// A RIFF image in memory tells its own size.
std::size_t MemoryImageSize(const char* image) {
  if (std::memcmp(image, "RIFF", 4) != 0) return 0;
  DWORD size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<BYTE>(image[4 + i]);
  // The size field leaves out the tag and itself, 8 bytes together: a field of 36 means an image
  // of 44 bytes.
  return std::size_t{size} + 8;
}

bool Play(const WaveFile& wave, UINT flags) {
  SoundEngine& engine = SoundEngine::Get();
  // A loop without SND_ASYNC would have no end to wait for, so it plays once.
  bool loop = (flags & SND_LOOP) != 0 && (flags & SND_ASYNC) != 0;
  StreamId stream = engine.CreateStream(PcmOf(wave.format), wave.data, loop);
  engine.Start(stream, 0);
  {
    std::lock_guard lock(g_mutex);
    g_playing = stream;
  }
  if ((flags & SND_ASYNC) == 0) {
    WaitForTicks(engine.MillisecondsToEnd(stream));
    StopPlaying();
  }
  return true;
}

}  // namespace

std::vector<PlayedSound> PlayedSounds() {
  std::lock_guard lock(g_mutex);
  return g_played;
}

void ClearPlayedSounds() {
  std::lock_guard lock(g_mutex);
  g_played.clear();
}

std::optional<PlayedSound> PlayingSound() {
  // StillPlaying locks g_mutex itself and the mutex is not recursive, so this check comes before
  // the lock below.
  if (!StillPlaying()) return std::nullopt;
  std::lock_guard lock(g_mutex);
  if (g_played.empty()) return std::nullopt;
  return g_played.back();
}

}  // namespace orv::mm

BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags) {
  // Has to be asked before StopPlaying, which would end the very sound this flag protects.
  if ((flags & SND_NOSTOP) != 0 && orv::mm::StillPlaying()) return FALSE;
  orv::mm::StopPlaying();
  if (sound == nullptr) return TRUE;
  bool memory = (flags & SND_MEMORY) != 0;
  std::string name = memory ? "<memory>" : sound;
  std::string file;
  if (!memory) {
    file = orv::mm::FromSoundsSection(name);
    if (file.empty()) file = orv::mm::FindWave(name);
    if (file.empty() && (flags & SND_NODEFAULT) == 0) file = orv::mm::FromSoundsSection("SystemDefault");
  }
  {
    std::lock_guard lock(orv::mm::g_mutex);
    // Recorded before the wave is read, so a request that then fails is listed too. A null sound
    // has already returned and leaves no record.
    orv::mm::g_played.push_back({name, file, flags});
  }
  orv::mm::WaveFile wave;
  orv::mm::WaveFileError error = orv::mm::WaveFileError::CannotOpen;
  if (memory) {
    std::size_t size = orv::mm::MemoryImageSize(sound);
    // An image without the RIFF tag has size 0 and keeps the CannotOpen set above, so the call
    // answers FALSE.
    if (size != 0) error = orv::mm::ReadWaveMemory(sound, size, &wave);
  } else if (!file.empty()) {
    error = orv::mm::ReadWaveFile(file, &wave);
  }
  if (error != orv::mm::WaveFileError::None) return FALSE;
  return orv::mm::Play(wave, flags) ? TRUE : FALSE;
}
