/*
 * Turns the two simulation files into plain structs, reading them anew on each call and keeping
 * nothing in between. Values that are missing or out of range are not reported: they fall back to
 * a default or are clamped to the nearest bound. Channels and stations are numbered sections read
 * from 1 upwards until one has no usable frequency, so a gap in the numbering hides the sections
 * after it.
 */
#include "outside/world/world.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/ansi.h"
#include "platform/kernel/profile.h"

namespace orv::world {
namespace {

// A missing key and an empty one look the same to callers: both give an empty string. Longer
// values are cut to 511 characters.
std::string Read(const char* section, const char* key, const char* file) {
  char value[512] = "";
  GetPrivateProfileString(section, key, "", value, sizeof value, file);
  return value;
}

// "r,g,b" (decimal or 0x hex parts); `fallback` when it is not three parts of 0..255.
DWORD ReadRgb(const char* section, const char* key, DWORD fallback, const char* file) {
  const std::string text = Read(section, key, file);
  unsigned parts[3];
  const char* at = text.c_str();
  for (unsigned& part : parts) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(at, &end, 0);
    // No digits at all leaves `end` at `at`. A negative part is refused by the upper bound,
    // because strtoul wraps "-1" to a huge number.
    if (end == at || value > 255) return fallback;
    part = static_cast<unsigned>(value);
    at = end;
    while (*at == ',' || *at == ' ') ++at;
  }
  // Text left over after three parts spoils the whole value: "1,2,3,4" gives the fallback, not the
  // first three.
  if (*at != '\0') return fallback;
  // COLORREF keeps red in the lowest byte: "255,128,0" becomes 0x000080FF.
  return parts[0] | (parts[1] << 8) | (parts[2] << 16);
}

// Whatever is not recognised, a missing key included, counts as stereo.
TvAudio ReadAudio(const char* section) {
  const std::string text = ansi::Lowered(Read(section, "Audio", kWorldFile));
  if (text == "mono") return TvAudio::Mono;
  if (text == "two-channel" || text == "dual") return TvAudio::TwoChannel;
  return TvAudio::Stereo;
}

}  // namespace

std::optional<TvBoard> ReadTvBoard() {
  const char* file = kHardwareFile;
  if (GetPrivateProfileInt("TV", "Present", 0, file) == 0) return std::nullopt;
  TvBoard board;
  board.tuner = GetPrivateProfileInt("TV", "Tuner", 1, file) != 0;
  board.standard = GetPrivateProfileInt("TV", "Standard", 1, file);
  if (board.standard < 1 || board.standard > 3) board.standard = 1;
  board.key_index_rgb = ReadRgb("TV", "KeyIndexColor", board.key_index_rgb, file);
  const int width = static_cast<int>(GetPrivateProfileInt("TV", "MaxWidth", board.max_width, file));
  const int height = static_cast<int>(GetPrivateProfileInt("TV", "MaxHeight", board.max_height, file));
  // The size is taken as a pair. MaxWidth=1024 alone gives 1024x576, as the height defaults to
  // 576, but MaxWidth=1024 with MaxHeight=0 leaves 768x576.
  if (width > 0 && height > 0) {
    board.max_width = width;
    board.max_height = height;
  }
  board.teletext_decoder = GetPrivateProfileInt("TV", "TeletextDecoder", 0, file) != 0;
  return board;
}

std::vector<TvChannel> ReadTvChannels() {
  std::vector<TvChannel> channels;
  for (int number = 1;; ++number) {
    char section[16];
    std::snprintf(section, sizeof section, "TV%d", number);
    const std::string frequency = Read(section, "Frequency", kWorldFile);
    char* end = nullptr;
    const unsigned long hz = std::strtoul(frequency.c_str(), &end, 10);
    // The frequency must be a plain decimal number of Hz. Anything after the digits, as in
    // "182.25", ends the list just as a missing section does.
    if (frequency.empty() || *end != '\0' || hz == 0 || hz > 0xFFFFFFFFul) break;
    TvChannel channel;
    channel.number = number;
    channel.frequency = static_cast<DWORD>(hz);
    channel.name = Read(section, "Name", kWorldFile);
    channel.picture = ansi::Lowered(Read(section, "Picture", kWorldFile));
    channel.colour = ReadRgb(section, "Colour", 0x00FFFFFF, kWorldFile);
    channel.audio = ReadAudio(section);
    channel.vps = static_cast<WORD>(std::strtoul(Read(section, "VPS", kWorldFile).c_str(), nullptr, 0));
    channel.teletext = static_cast<int>(GetPrivateProfileInt(section, "Teletext", 0, kWorldFile));
    channel.teletext_noise = static_cast<int>(GetPrivateProfileInt(section, "TeletextNoise", 0, kWorldFile));
    channel.teletext_language = static_cast<int>(GetPrivateProfileInt(section, "TeletextLanguage", 0, kWorldFile));
    // Out-of-range values are not clamped here: 17 rows give 0, no teletext, and not 16.
    if (channel.teletext < 0 || channel.teletext > 16) channel.teletext = 0;
    if (channel.teletext_language < 0 || channel.teletext_language > 6) channel.teletext_language = 0;
    channels.push_back(std::move(channel));
  }
  return channels;
}

namespace {

int Clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The whole text must be a number, so "440 Hz" gives the fallback. Base 0 accepts hex such as
// 0xD3C2, but also reads a leading 0 as octal.
int ReadInt(const char* section, const char* key, int fallback) {
  const std::string text = Read(section, key, kWorldFile);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 0);
  return text.empty() || *end != '\0' ? fallback : static_cast<int>(value);
}

bool ReadFlag(const char* section, const char* key, bool fallback) {
  return ReadInt(section, key, fallback ? 1 : 0) != 0;
}

// Splits at '|' and drops empty pieces, so "news||sport|" gives two texts. After the last piece
// `at` is one past the size, which ends the loop; an empty list makes one empty piece and so no
// texts.
std::vector<std::string> SplitTexts(const std::string& list) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find('|', at);
    if (end == std::string::npos) end = list.size();
    std::string text = list.substr(at, end - at);
    if (text.size() > 64) text.resize(64);
    if (!text.empty()) texts.push_back(std::move(text));
    at = end + 1;
  }
  return texts;
}

}  // namespace

std::vector<FmStation> ReadFmStations() {
  std::vector<FmStation> stations;
  for (int number = 1;; ++number) {
    char section[16];
    std::snprintf(section, sizeof section, "FM%d", number);
    const int frequency = ReadInt(section, "Frequency", 0);
    // A frequency written as "87.5" does not parse, becomes 0 and ends the list; the key wants
    // 8750.
    if (frequency <= 0 || frequency > 0xFFFF) break;
    FmStation station;
    station.number = number;
    station.frequency = static_cast<WORD>(frequency);
    station.pi = static_cast<WORD>(Clamped(ReadInt(section, "PI", 0), 0, 0xFFFF));
    // Converted before it is cut, so that the limit counts characters: an umlaut takes two bytes
    // in UTF-8 but one in Windows-1252.
    station.ps = ansi::FromUtf8(Read(section, "PS", kWorldFile));
    if (station.ps.size() > 8) station.ps.resize(8);
    station.texts = SplitTexts(ansi::FromUtf8(Read(section, "RadioText", kWorldFile)));
    station.text_seconds = Clamped(ReadInt(section, "TextSeconds", station.text_seconds), 1, 3600);
    station.pty = Clamped(ReadInt(section, "PTY", 0), 0, 31);
    station.tp = ReadFlag(section, "TP", false);
    station.ta = ReadFlag(section, "TA", false);
    station.stereo = ReadFlag(section, "Stereo", true);
    station.strength = Clamped(ReadInt(section, "Strength", 3), 1, 3);
    const std::string tone = ansi::Lowered(Read(section, "Tone", kWorldFile));
    // Only the word "noise" gives 0. A number cannot, since Tone=0 is raised to 20.
    station.tone = tone == "noise" ? 0 : Clamped(ReadInt(section, "Tone", 440), 20, 20000);
    station.block_errors = Clamped(ReadInt(section, "BlockErrors", 0), 0, 1000);
    stations.push_back(std::move(station));
  }
  return stations;
}

std::optional<CdDriveConfig> ReadCdDrive() {
  const std::string drive = Read("CD", "Drive", kHardwareFile);
  // Exactly one letter is accepted; "D:" means no drive.
  if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) return std::nullopt;
  CdDriveConfig config;
  config.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  config.extensions = GetPrivateProfileInt("CD", "Extensions", 1, kHardwareFile) != 0;
  unsigned major = 0, minor = 0;
  // Both numbers must be there and fit a byte, otherwise the default 2.23 stays whole. The minor
  // part is a number, not a fraction: "2.5" gives minor 5.
  if (std::sscanf(Read("CD", "Version", kHardwareFile).c_str(), "%u.%u", &major, &minor) == 2 && major < 256 &&
      minor < 256) {
    config.major = static_cast<BYTE>(major);
    config.minor = static_cast<BYTE>(minor);
  }
  return config;
}

CdDiscs ReadCdDiscs() {
  CdDiscs discs;
  const std::string list = Read("CD", "Discs", kWorldFile);
  std::size_t at = 0;
  while (at <= list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(at, end - at);
    // For a name of blanks only, the first erase removes everything. The second search then finds
    // nothing, npos + 1 is 0, and erasing from 0 is valid on the empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // A name that would leave the disc folder is not a disc.
    if (!name.empty() && name.find_first_of("\\/:") == std::string::npos && name != "..") {
      discs.names.push_back(std::move(name));
    }
    at = end + 1;
  }
  const std::string inserted = ansi::Lowered(Read("CD", "Inserted", kWorldFile));
  // Compared without regard to case. If a name is listed twice the later index wins, and without a
  // match `inserted` stays -1.
  for (std::size_t index = 0; index < discs.names.size(); ++index) {
    if (ansi::Lowered(discs.names[index]) == inserted) discs.inserted = static_cast<int>(index);
  }
  return discs;
}

}  // namespace orv::world
