/*
 * Reads and writes INI files without keeping anything between calls. Each call turns the file name
 * into a place on disk, reads the whole text and leaves parsing to the INI code; a write then
 * replaces the file through an atomic file. The WIN.INI calls are the private ones with a fixed
 * name.
 */
#include "platform/kernel/profile.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/ini_text.h"
#include "platform/kernel/session.h"

namespace {

constexpr LPCSTR kWinIni = "WIN.INI";

std::optional<orv::dos::ResolvedPath> Locate(LPCSTR file) {
  if (file == nullptr || *file == '\0') return std::nullopt;
  std::string_view name = file;
  // "APP.INI" goes to the Windows directory, while "C:APP.INI" or ".\APP.INI" is resolved as
  // written.
  if (name.find_first_of(":\\/") == std::string_view::npos) {
    return orv::dos::Current().Resolve(orv::Session::Get().WindowsDirectory() + "\\" +
                                       std::string(name));
  }
  return orv::dos::Current().Resolve(name);
}

// Nothing when the file exists but cannot be read; a missing file is an empty text.
std::optional<std::string> ReadText(const orv::dos::ResolvedPath& place) {
  if (!place.exists) return std::string();
  std::error_code error;
  // A directory or device exists but has no text; it counts as unreadable, not as empty.
  if (!std::filesystem::is_regular_file(place.host, error)) return std::nullopt;
  std::ifstream in(place.host, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

// For reading only: no name, a missing file and an unreadable one all give an empty text.
// WritePrivateProfileString calls ReadText itself because it must tell the last two apart.
orv::ini::IniText Load(LPCSTR file) {
  std::optional<orv::dos::ResolvedPath> place = Locate(file);
  if (!place) return {};
  std::optional<std::string> text = ReadText(*place);
  return orv::ini::IniText(text ? *text : std::string());
}

}  // namespace

int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size,
                                   LPCSTR file) {
  return orv::ini::GetString(Load(file), section, key, def, out, size);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
  return orv::ini::GetInt(Load(file), section, key, def);
}

BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // All null flushes the profile cache; there is none, every write is on disk already.
  if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
  std::optional<orv::dos::ResolvedPath> place = Locate(file);
  if (!place) return FALSE;
  std::optional<std::string> old = ReadText(*place);
  // A file that is there but unreadable must not be replaced by what little we would write.
  if (!old) return FALSE;
  orv::ini::IniText ini(*old);
  if (!orv::ini::Write(ini, section, key, value)) return FALSE;
  std::string text = ini.Text();
  // An unchanged text is success without touching the disk.
  if (text == *old) return TRUE;
  // Nothing counts as written until Commit succeeds; failure in any of the three steps is reported
  // as FALSE.
  orv::dos::AtomicFile out(place->host);
  if (!out.ok() || !out.Write(text.data(), text.size()) || !out.Commit()) return FALSE;
  return TRUE;
}

int WINAPI GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, int size) {
  return GetPrivateProfileString(section, key, def, out, size, kWinIni);
}

UINT WINAPI GetProfileInt(LPCSTR section, LPCSTR key, int def) {
  return GetPrivateProfileInt(section, key, def, kWinIni);
}

BOOL WINAPI WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kWinIni);
}
