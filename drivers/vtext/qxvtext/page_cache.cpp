// Pages requested ahead of time (the neighbours of a shown page, its links, the presets of the
// current station) and the station's name from its VPS data.
#include <cstdio>
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/qxrecords.h"
#include "drivers/vtext/qxvtext/qxvtext_state.h"
#include "drivers/vtext/vexatti/vexatti.h"
#include "platform/kernel/profile.h"

namespace qxvtext {
namespace {

constexpr char kPresets[] = "\\hardware\\devices\\vtext\\presets";
constexpr char kStations[] = "\\users\\default\\orv\\tv\\channels";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most three digits at text[*at]; false when there is none.
bool ReadNumber(const char* text, std::size_t limit, std::size_t* at, int* number) {
  std::size_t i = *at;
  int value = 0;
  int digits = 0;
  while (i < limit && text[i] != '\0' && IsDigit(text[i])) {
    if (++digits > 3) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (digits == 0) return false;
  *at = i;
  *number = value;
  return true;
}

// The frequency of the current TV station, 0 when it cannot be read.
DWORD CurrentStationFrequency(WORD station) {
  char path[96];
  std::snprintf(path, sizeof path, "%s\\%u\\station", kStations, static_cast<unsigned>(station));
  BYTE record[256] = {};
  DWORD query = 0;
  if (CONFIGREADITEM(path, CONFIG_QUERY, &query, sizeof query) != CONFIG_OK) return 0;
  const WORD size = LOWORD(query);
  if (size < sizeof(QXSTATION) || size > sizeof record) return 0;
  if (CONFIGREADITEM(path, CONFIG_BINARY, record, size) != CONFIG_OK) return 0;
  QXSTATION head{};
  std::memcpy(&head, record, sizeof head);
  return head.dFrequency;
}

}  // namespace

std::vector<PresetRequest> ParsePresetPages(const char* text, std::size_t limit) {
  std::vector<PresetRequest> requests;
  std::size_t at = 0;
  while (at < limit && text[at] != '\0') {
    int start = 0;
    if (!ReadNumber(text, limit, &at, &start)) break;
    int end = start;
    if (at < limit && text[at] == '-') {
      ++at;
      if (!ReadNumber(text, limit, &at, &end)) break;
    }
    if (start >= kFirstPage && end <= kLastPage && end >= start) {
      const int count = end - start + 1;
      requests.push_back({static_cast<WORD>(start), count > 255 ? 255 : count});
    }
    if (at >= limit || text[at] == '\0') break;
    ++at;  // one separator
  }
  return requests;
}

void TT_RequestAhead(WORD page, int count) {
  const VtState& vt = State();
  if (!vt.hardwareReady || vt.noTeletext) return;
  int start = page + 100;
  if (start > kLastPage) start = start - 799;
  BYTE answer[3];
  TTI_REQUESTPAGE(ToChip(page), 0, static_cast<short>(count), ToChip(static_cast<WORD>(start)), answer);
}

void TT_CachePages() {
  const VtState& vt = State();
  if (vt.noTeletext) return;
  WORD station = 0;
  CONFIGREADITEM("\\users\\default\\orv\\tv\\channels\\curstation", CONFIG_WORD, &station, sizeof station);
  Trace("TT_CachePages: TV station = %d", station);
  const DWORD frequency = CurrentStationFrequency(station);
  // The presets are numbered from 0 without gaps; one without station ends them.
  for (int n = 0;; ++n) {
    char path[96];
    bool matches = false;
    WORD channel = 0;
    DWORD presetFrequency = 0;
    std::snprintf(path, sizeof path, "%s\\%d\\channel", kPresets, n);
    if (CONFIGREADITEM(path, CONFIG_WORD, &channel, sizeof channel) == CONFIG_OK) {
      matches = channel == station;
    } else {
      std::snprintf(path, sizeof path, "%s\\%d\\frequence", kPresets, n);
      if (CONFIGREADITEM(path, CONFIG_DWORD, &presetFrequency, sizeof presetFrequency) != CONFIG_OK) break;
      matches = frequency != 0 && presetFrequency == frequency;
    }
    if (!matches) continue;
    char pages[101] = {};
    std::snprintf(path, sizeof path, "%s\\%d\\pages", kPresets, n);
    if (CONFIGREADITEM(path, CONFIG_STRING, pages, sizeof pages - 1) != CONFIG_OK) continue;
    for (const PresetRequest& request : ParsePresetPages(pages, sizeof pages)) {
      Trace("TT_CacheUserPages: page=%d range=%d", request.start, request.count);
      TT_RequestAhead(request.start, request.count);
    }
  }
}

WORD VpsIndex(const BYTE* vps) {
  BYTE reversed[15];
  for (int i = 0; i < 15; ++i) {
    BYTE b = vps[i];
    BYTE r = 0;
    for (int bit = 0; bit < 8; ++bit) r = static_cast<BYTE>(r | (((b >> bit) & 1) << (7 - bit)));
    reversed[i] = r;
  }
  const int address = ((reversed[10] >> 6) & 1) ^ 1;
  const int country = ((reversed[12] << 2) & 0xF) | (reversed[13] >> 6);
  const int programme = reversed[13] & 0x3F;
  Trace("TT_VPS: address=%d country=0x%X program=%d", address, country, programme);
  return static_cast<WORD>(country * 256 + address * 4096 + programme);
}

void TT_VPS() {
  VtState& vt = State();
  BYTE vps[15] = {};
  if (TTI_GETVPS(vps) != TTI_OK) {
    Trace("TT_VPS: No VPS data available!");
    return;
  }
  const WORD index = VpsIndex(vps);
  Trace("TT_VPS: index=0x%04X", index);
  char section[43] = {};
  if (CONFIGREADITEM("\\hardware\\devices\\vtext\\namesect", CONFIG_STRING, section, sizeof section - 1) !=
          CONFIG_OK ||
      section[0] == '\0') {
    std::strcpy(section, "ShortNames");
  }
  char key[8];
  std::snprintf(key, sizeof key, "0x%04X", index);
  GetPrivateProfileString(section, key, "<unknown>", vt.stationName, sizeof vt.stationName, "TT_VPS.INI");
  Trace("TT_VPS: name=%s", vt.stationName);
}

DWORD ParseKeyColor(const char* text, std::size_t size) {
  constexpr DWORD kDefault = 0x08C0DCC0;
  const std::size_t length = strnlen(text, size);
  if (length < 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return kDefault;
  DWORD colour = 0;
  for (std::size_t i = 2; i < 10; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return kDefault;
    }
    colour = (colour << 4) | static_cast<DWORD>(digit);
  }
  return colour;
}

}  // namespace qxvtext
