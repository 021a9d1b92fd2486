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

// Requests pages from the chip before anyone asks for them and finds the name of the station.
// TT_CachePages compares the current TV station with the numbered presets in the configuration and
// passes the pages of each match to TT_RequestAhead, which the page engine also calls for
// neighbouring pages. TT_VPS works on its own: it turns the VPS bytes into an index, looks that up
// in TT_VPS.INI and leaves the name in the shared state.
constexpr char kPresets[] = "\\hardware\\devices\\vtext\\presets";
constexpr char kStations[] = "\\users\\default\\orv\\tv\\channels";

// The frequency of the current TV station, 0 when it cannot be read.
DWORD CurrentStationFrequency(WORD station) {
  char path[96];
  std::snprintf(path, sizeof path, "%s\\%u\\station", kStations, static_cast<unsigned>(station));
  BYTE record[256] = {};
  DWORD query = 0;
  // The query gives the record's size in its low word. A record shorter than QXSTATION or longer
  // than the buffer is refused before it is read.
  if (CONFIGREADITEM(path, CONFIG_QUERY, &query, sizeof query) != CONFIG_OK) return 0;
  const WORD size = LOWORD(query);
  if (size < sizeof(QXSTATION) || size > sizeof record) return 0;
  if (CONFIGREADITEM(path, CONFIG_BINARY, record, size) != CONFIG_OK) return 0;
  QXSTATION head{};
  std::memcpy(&head, record, sizeof head);
  return head.dFrequency;
}

}  // namespace

void TT_RequestAhead(WORD page, int count) {
  const VtState& vt = State();
  if (!vt.hardwareReady || vt.noTeletext) return;
  int start = page + 100;
  if (start > kLastPage) start = start - 799;
  BYTE answer[3];
  // The sign of the count is kept: the page engine asks for 3 and for -3 around a newly shown
  // page. Neither result nor answer is looked at, so a refused request has no effect on the
  // caller.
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
    // A preset names its station by channel or, when it has no channel entry, by frequency. Having
    // neither ends the list.
    if (CONFIGREADITEM(path, CONFIG_WORD, &channel, sizeof channel) == CONFIG_OK) {
      matches = channel == station;
    } else {
      std::snprintf(path, sizeof path, "%s\\%d\\frequence", kPresets, n);
      if (CONFIGREADITEM(path, CONFIG_DWORD, &presetFrequency, sizeof presetFrequency) != CONFIG_OK) break;
      // A frequency of 0 means the station's own could not be read, and must not match a preset
      // that holds 0.
      matches = frequency != 0 && presetFrequency == frequency;
    }
    if (!matches) continue;
    char pages[101] = {};
    std::snprintf(path, sizeof path, "%s\\%d\\pages", kPresets, n);
    // One byte less than the buffer is offered, so the text keeps its end mark.
    if (CONFIGREADITEM(path, CONFIG_STRING, pages, sizeof pages - 1) != CONFIG_OK) continue;
    // The loop goes on after a match, so several presets for one station all have their pages
    // requested.
    for (const PresetRequest& request : ParsePresetPages(pages, sizeof pages)) {
      Trace("TT_CacheUserPages: page=%d range=%d", request.start, request.count);
      TT_RequestAhead(request.start, request.count);
    }
  }
}

void TT_VPS() {
  VtState& vt = State();
  BYTE vps[15] = {};
  // Without VPS data the name found earlier stays in place.
  if (TTI_GETVPS(vps) != TTI_OK) {
    Trace("TT_VPS: No VPS data available!");
    return;
  }
  const VpsCode code = VpsIndex(vps);
  Trace("TT_VPS: address=%d country=0x%X program=%d", code.address, code.country, code.programme);
  const WORD index = code.index;
  Trace("TT_VPS: index=0x%04X", index);
  char section[43] = {};
  if (CONFIGREADITEM("\\hardware\\devices\\vtext\\namesect", CONFIG_STRING, section, sizeof section - 1) !=
          CONFIG_OK ||
      section[0] == '\0') {
    std::strcpy(section, "ShortNames");
  }
  char key[8];
  // Always six characters, such as 0x01A4, which fit the key with its end mark. An index missing
  // from the section gives "<unknown>".
  std::snprintf(key, sizeof key, "0x%04X", index);
  GetPrivateProfileString(section, key, "<unknown>", vt.stationName, sizeof vt.stationName, "TT_VPS.INI");
  Trace("TT_VPS: name=%s", vt.stationName);
}

}  // namespace qxvtext
