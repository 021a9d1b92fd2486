// sndPlaySound. The session has no sound output of its own yet: a sound is found as Windows would
// find it and recorded, so that callers and tests see what was played.
#include <mutex>

#include "platform/kernel/file.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"

namespace orv::mm {

namespace {

std::mutex g_mutex;
std::vector<PlayedSound> g_played;

std::string FindWave(const std::string& name) {
  OFSTRUCT found{};
  if (OpenFile(name.c_str(), &found, OF_EXIST) == HFILE_ERROR) return {};
  return found.szPathName;
}

// A key of [sounds] names "file,description".
std::string FromSoundsSection(const std::string& key) {
  char entry[160] = "";
  GetProfileString("sounds", key.c_str(), "", entry, sizeof entry);
  std::string file = entry;
  std::size_t comma = file.find(',');
  if (comma != std::string::npos) file.resize(comma);
  return file.empty() ? std::string() : FindWave(file);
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

}  // namespace orv::mm

BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags) {
  if (sound == nullptr) return TRUE;  // stops what plays: nothing does
  std::string name = (flags & SND_MEMORY) != 0 ? "<memory>" : sound;
  std::string file;
  if ((flags & SND_MEMORY) == 0) {
    file = orv::mm::FromSoundsSection(name);
    if (file.empty()) file = orv::mm::FindWave(name);
    if (file.empty() && (flags & SND_NODEFAULT) == 0) file = orv::mm::FromSoundsSection("SystemDefault");
  }
  std::lock_guard lock(orv::mm::g_mutex);
  orv::mm::g_played.push_back({name, file, flags});
  return file.empty() && (flags & SND_MEMORY) == 0 ? FALSE : TRUE;
}
