// Tuning and the channel search: the band table read from the channel table file, DEVTUNE with
// its fine-tune offset, and DEVSCANFIRST/DEVSCANNEXT (the video inputs, then the tuner bands).
#include <algorithm>
#include <cstring>

#include "config/orvcfg.h"
#include "devmgr/drvcheck/drvcheck.h"
#include "devmgr/drvcheck/trace_lines.h"
#include "drivers/tv/qxtv/tv_commands.h"
#include "drivers/tv/qxtv/tv_state.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace qxtv {

using orv::drvcheck::Format;

namespace {

constexpr char kChannelFile[] = "VexaTV.DAT";
// With kFineTries this lets FineTuning reach 250,000 Hz to either side of the frequency it is
// given.
constexpr DWORD kFineStep = 62500;
constexpr int kFineTries = 4;
constexpr DWORD kTunerLocked = 2;

// Takes the first band whose end is not below the frequency, so the table must be in rising order.
// A frequency in a gap gets the band above it, and one beyond the last band gets index 0.
DWORD GetActFreqBandIndex(DWORD frequency) {
  const std::vector<FreqBand>& bands = State().bands;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    if (bands[i].end >= frequency) return static_cast<DWORD>(i);
  }
  return 0;
}

// The band step for the station's frequency; 0 without a band table.
DWORD GetFreqBandDelta(const QXSTATION& station) {
  const std::vector<FreqBand>& bands = State().bands;
  // The index function answers 0 for an empty table too, so the table must be checked before it is
  // indexed.
  if (bands.empty()) return 0;
  return bands[GetActFreqBandIndex(station.dFrequency)].step;
}

// A station record is a general QXSTATION followed by TV fields; the extra size and the name's
// offset tell a reader of the general part where the rest lies.
void SetStationHead(QXTVSTATION& station) {
  station.station.nSize = sizeof(QXSTATION);
  station.station.nExtraSize = sizeof(QXTVSTATION) - sizeof(QXSTATION);
  station.station.oStationName = offsetof(QXTVSTATION, sStationName);
}

void SetInput(QXTVSTATION& station, DWORD type, const char* name) {
  station.station.wFlags = QX_STATION_SOURCE;
  station.station.dFrequency = 0;
  station.station.nTuning = 0;
  station.dwInputType = type;
  // DEVTUNE hands this value to SelectInput when the station makes it change the input.
  station.wReserved = 1;
  lstrcpyn(station.sStationName, name, sizeof station.sStationName);
  Trace("DEVSCANNEXT", std::string(name) + " channel set.");
}

// The client's idle procedure between two frequencies: true when it asks to stop.
bool SendIdle(QXDEVICE* device) {
  // A client without a notify procedure cannot stop a search; it runs until a channel turns up, a
  // tuner command fails or the bands end.
  if (device == nullptr || device->lpNtyProc == nullptr) return false;
  QXEVENT event{sizeof(QXEVENT), 0, device};
  return device->lpNtyProc(QXEVNT_IDLE, &event) == QX_IDLE_ABORT;
}

// Tries the lower side first, then the upper, and returns the first locked candidate. From
// 175,250,000 Hz it tries 175,187,500 down to 175,000,000, then 175,312,500 up to 175,500,000.
// Getting the same frequency back means that no lock was found.
DWORD FineTuning(DWORD frequency) {
  bool lowerOpen = true;
  bool upperOpen = true;
  for (int side = 0; side < 2; ++side) {
    for (int i = 1; i <= kFineTries; ++i) {
      bool& open = side == 0 ? lowerOpen : upperOpen;
      if (!open) break;
      const DWORD candidate = side == 0 ? frequency - i * kFineStep : frequency + i * kFineStep;
      // A refused frequency ends this side and leaves the other to be tried, while a failed status
      // query below gives up the whole fine tuning.
      if (cmd::SetFrequency(candidate, false) != 0) {
        open = false;
        break;
      }
      DWORD status = 0;
      if (cmd::GetTunerStatus(&status) != 0) return frequency;
      if (status == kTunerLocked) return candidate;
    }
  }
  return frequency;
}

// The next channel from the scan frequency on; 0 when there is none (aborted tells why).
DWORD SearchChannel(QXDEVICE* device, bool& aborted) {
  // The position lives in tv.bandIndex and tv.scanFrequency, so each call resumes where the last
  // one stopped. The caller must have checked that bandIndex is not negative, since it is used as
  // an index without a further test.
  TvState& tv = State();
  aborted = false;
  if (tv.bands.empty()) {
    Trace("SearchChannel", "hFreqBandtab = NULL");
    return 0;
  }
  const WORD scanSlow = ReadConfigWord("\\hardware\\devices\\tv\\scanslow", 0);
  for (;;) {
    DWORD found = 0;
    const DWORD frequency = tv.scanFrequency;
    if (cmd::SetFrequency(frequency, true) != 0) {
      Trace("SearchChannel", Format("Could not astablish test frequency (%ld) Hz.", static_cast<long>(frequency)));
      return 0;
    }
    DWORD status = 0;
    if (cmd::GetTunerStatus(&status) != 0) {
      Trace("SearchChannel", Format("Could not verify astablished frequency (%ld).", static_cast<long>(frequency)));
      return 0;
    }
    if (status == kTunerLocked) {
      found = frequency;
      Trace("SearchChannel", Format("Freq. found = %ld, (%ld)", static_cast<long>(frequency), static_cast<long>(status)));
    } else if (status == 1 || status == 3) {
      const DWORD tuned = FineTuning(frequency);
      if (tuned != frequency) {
        found = tuned;
        // No better frequency was found nearby; with afcQuality nonzero the weak signal is
        // accepted where it stands, otherwise the search moves on.
        Trace("SearchChannel", "Fine Tuning ok");
      } else if (tv.afcQuality != 0) {
        found = frequency;
        Trace("SearchChannel", Format("Too weak signal (%ld) on %ld Hz -> taking the actual frequence!",
                                      static_cast<long>(status), static_cast<long>(frequency)));
      }
    } else if (scanSlow == 0 || (status != 0 && status != 4)) {
      Trace("SearchChannel", Format("No signal (%ld) on %ld Hz. Checking next frequency...",
                                    static_cast<long>(status), static_cast<long>(frequency)));
    }
    const FreqBand& band = tv.bands[static_cast<std::size_t>(tv.bandIndex)];
    // Stepped before any return below, so the next call begins past this frequency and does not
    // report the same channel twice.
    tv.scanFrequency += band.step;
    if (SendIdle(device)) {
      Trace("SearchChannel", "SearchChannel was aborted by the user.");
      aborted = true;
      return 0;
    }
    // The band's end is exclusive. After the last band the position becomes -1 and 0, which
    // DEVSCANNEXT takes as the end of the scan; a channel found on this final step is still
    // returned.
    if (tv.scanFrequency >= band.end) {
      if (static_cast<std::size_t>(tv.bandIndex) + 1 < tv.bands.size()) {
        ++tv.bandIndex;
        tv.scanFrequency = tv.bands[static_cast<std::size_t>(tv.bandIndex)].start;
      } else {
        tv.bandIndex = -1;
        tv.scanFrequency = 0;
        return found;
      }
    }
    if (found != 0) return found;
  }
}

// The VPS name of the station on the tuner, into name: false when there is none.
bool TT_VPS(char* name) {
  TvState& tv = State();
  if (tv.hardware != kBoardShared || !ChipLoaded() || tv.ttiGetVps == nullptr) return false;
  // The chip interface may still be waiting for its init call, which has to come before the VPS
  // read.
  if (tv.chipPending != 0) ChipInit("TT_VPS");
  BYTE data[15] = {};
  const WORD result = tv.ttiGetVps(data);
  if (result != 0) {
    Trace("TT_VPS", Format("no VPS data available on current station\n\t-> TTI_GetVPS() returned %d", result));
    return false;
  }
  // Each byte's bit order is reversed before the fields are picked out: 0xB0 becomes 0x0D. The
  // masks below apply to the reversed bytes.
  for (BYTE& byte : data) {
    BYTE reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (1 << bit)) reversed |= static_cast<BYTE>(0x80 >> bit);
    }
    byte = reversed;
  }
  // The code is put together from three fields. With data[10] = 0x40, data[12] = 0x01 and data[13]
  // = 0xC5, a is 0, c is 1 * 4 + 3 = 7 and p is 5, so the code is 0x0705 and the key looked up is
  // "0x0705".
  const WORD a = (data[10] & 0x40) == 0 ? 1 : 0;
  const WORD c = static_cast<WORD>((data[12] & 0x03) * 4 + ((data[13] >> 6) & 0x03));
  const WORD p = data[13] & 0x3F;
  const WORD code = static_cast<WORD>(a * 0x1000 + c * 0x100 + p);
  char section[41] = {};
  // One byte less than the buffer is offered, so the zeroed last byte still ends the string. A
  // failed read or an empty value falls back to the section below.
  if (CONFIGREADITEM("\\hardware\\devices\\vtext\\namesect", CONFIG_STRING, section, sizeof section - 1) !=
          CONFIG_OK ||
      section[0] == '\0') {
    lstrcpy(section, "ShortNames");
  }
  char text[32] = {};
  GetPrivateProfileString(section, Format("0x%04X", code).c_str(), "<unknown>", text, sizeof text, "TT_VPS.INI");
  // The default text starts with '<', so this catches a missing entry; a listed name that starts
  // with '<' is refused as well.
  if (text[0] == '<') return false;
  // The caller's buffer must hold 32 characters, the terminator included.
  lstrcpyn(name, text, 32);
  return true;
}

}  // namespace

// Repeats the initial values in TvState, so a default changed in one place must be changed in the
// other. The audio type and the two-channel choice are left alone.
void SetEscapeDefaults() {
  TvState& tv = State();
  tv.volume = 25;
  tv.stereo = 0;
  tv.saturation = 128;
  tv.hue = 128;
  tv.intensity = 139;
  tv.focus = 140;
  tv.filter = 3;
  tv.motion = 1;
}

// Reads the band table once, but resets the tuner, standard and scan position on each successful
// call. A false return leaves tableBuilt unset, so the next call reads the file again.
bool InitChannelTable() {
  TvState& tv = State();
  if (tv.tableBuilt) {
    Trace("Init", "Init() was skipped (2nd call)");
  } else {
    SetEscapeDefaults();
    // This board gets no band table, yet the table counts as built; its scan ends after the SVHS
    // and composite inputs.
    if (tv.hardware != kBoardOverlay95) {
      WORD country = ReadConfigWord("\\hardware\\devices\\tv\\countrycode", 0xFFFF);
      // 0xFFFF stands for no configured country, and the Windows setting is then used. Country 0
      // selects the "Default" section, as does a country whose section has no entries.
      if (country == 0xFFFF) country = static_cast<WORD>(GetProfileInt("intl", "iCountry", 0));
      std::string section = country == 0 ? "Default" : std::to_string(country);
      UINT count = GetPrivateProfileInt(section.c_str(), "ChannelEntries", 0, kChannelFile);
      if (count == 0) {
        Trace("Init", Format("Could not find country section [%d] in file %s. Using [%s] section.", country,
                             kChannelFile, "Default"));
        section = "Default";
        count = GetPrivateProfileInt(section.c_str(), "ChannelEntries", 0, kChannelFile);
      }
      if (count == 0) {
        Trace("Init", Format("Error in file %s. (There is no [%s] section.)", kChannelFile, section.c_str()));
        return false;
      }
      std::vector<FreqBand> bands(std::min<UINT>(count, 0x7FFF));
      bool complete = true;
      // The keys count from 1, so bands[0] comes from "Channel1".
      for (std::size_t i = 0; i < bands.size(); ++i) {
        char line[32] = {};
        const std::string key = "Channel" + std::to_string(i + 1);
        GetPrivateProfileString(section.c_str(), key.c_str(), "", line, sizeof line, kChannelFile);
        FreqBand& band = bands[i];
        short first = 0;
        short last = 0;
        LONG start = 0;
        LONG step = 0;
        // One bad line rejects the whole table: all six fields are needed, neither range may run
        // backwards, and start and step must be positive. A zero step would keep the search from
        // moving on.
        if (line[0] == '\0' ||
            ScanString(line, "%c %c %d %d %ld %ld", &band.firstLetter, &band.lastLetter, &first, &last,
                       &start, &step) < 6 ||
            last < first || band.lastLetter < band.firstLetter || start <= 0 || step <= 0) {
          complete = false;
          break;
        }
        band.firstChannel = static_cast<WORD>(first);
        band.lastChannel = static_cast<WORD>(last);
        band.startRead = static_cast<DWORD>(start);
        band.start = static_cast<DWORD>(start) * 1000;
        band.step = static_cast<DWORD>(step) * 1000;
        // One step for each channel and letter, computed in kHz and then turned into Hz. Channels
        // 5 to 12 with one letter, start 175250 and step 7000 give 175250 + 8 * 7000 = 231250 kHz,
        // one step past the last channel.
        band.end = (static_cast<DWORD>(start) + static_cast<DWORD>(last - first + 1) *
                                                    static_cast<DWORD>(band.lastLetter - band.firstLetter + 1) *
                                                    static_cast<DWORD>(step)) *
                   1000;
      }
      if (!complete) {
        Trace("Init", Format("Too few entries in file %s, section %s.", kChannelFile, section.c_str()));
        return false;
      }
      // Handed over once every line has been read, so a faulty file does not leave a partial table
      // in the state.
      tv.bands = std::move(bands);
    }
    tv.tableBuilt = true;
  }
  tv.tuner = false;
  tv.standard = 0;
  tv.scanFrequency = 0;
  tv.bandIndex = -1;
  return true;
}

void FreeChannelTable() {
  TvState& tv = State();
  tv.bands.clear();
  // Makes the next InitChannelTable read the file again, which also puts the escape values back to
  // their defaults.
  tv.tableBuilt = false;
}

WORD DEVTUNE(QXDEVICE* device, QXSTATION* station) {
  TvState& tv = State();
  orv::drvcheck::TraceEntry("DEVTUNE");
  if (station == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (const WORD entered = EnterDevice(device); entered != QX_OK) return entered;
  auto* tvStation = reinterpret_cast<QXTVSTATION*>(station);
  // Copies a full QXTVSTATION, so the caller must pass the larger record and not a bare QXSTATION.
  // The copy is made before the board check because the demo painting takes its frequency from it.
  tv.lastStation = *tvStation;
  if (!tv.board) {
    if (tv.window) {
      InvalidateRect(tv.window, nullptr, FALSE);
      // Repaints at once instead of waiting for the message queue, so the demo picture follows the
      // new station.
      UpdateWindow(tv.window);
    }
    return QX_OK;
  }
  const DWORD input = tvStation->dwInputType;
  if (input == kInputTuner && !tv.tuner) {
    Trace("DEVTUNE", "No tuner available.");
    return QX_ERROR_FAILED;
  }
  if (input != tv.lastInput) {
    if (cmd::SelectInput(input, tvStation->wReserved) != 0) {
      Trace("DEVTUNE", Format("Could not set tv input type to %ld (%s).", static_cast<long>(input),
                              GetInputTypeName(static_cast<WORD>(input))));
      return QX_ERROR_FAILED;
    }
    Trace("DEVTUNE", Format("Input type successfully set to %ld (%s).", static_cast<long>(input),
                            GetInputTypeName(static_cast<WORD>(input))));
    // Stored after the switch has succeeded; after a failure the old value stays and the next tune
    // to this input tries again.
    tv.lastInput = input;
  }
  if (input != kInputTuner) return QX_OK;
  // A tuning of 0 means unset and is replaced in the caller's own record.
  if (station->nTuning == 0) station->nTuning = QX_TUNING_CENTRE;
  // Dividing first keeps the product within 32 bits. A step of 7,000,000 Hz gives 106 per unit, so
  // a tuning of 40000 adds 106 * 7233 = 766,698 Hz; 32767 adds nothing. Steps below 65535 Hz give
  // no offset.
  const LONG offset = static_cast<LONG>(GetFreqBandDelta(*station) / 65535) *
                      (static_cast<LONG>(station->nTuning) - 32767);
  const DWORD frequency = static_cast<DWORD>(static_cast<LONG>(station->dFrequency) + offset);
  tv.lastStation.station.nTuning = station->nTuning;
  if (cmd::SetFrequency(frequency, true) != 0) {
    Trace("DEVTUNE", Format("Frequency setting failed. (%ld Hz)", static_cast<long>(frequency)));
    return QX_ERROR_FAILED;
  }
  Trace("DEVTUNE", Format("Frequency successfully set to (%ld Hz).", static_cast<long>(frequency)));
  return QX_OK;
}

WORD DEVSCANFIRST(QXDEVICE* device, void* record) {
  TvState& tv = State();
  if (const WORD entered = EnterDevice(device); entered != QX_OK) return entered;
  // A null record asks for the size to allocate, so the answer here is a byte count and not a
  // status.
  if (record == nullptr) return sizeof(QXTVSTATION);
  tv.unnamedCount = 0;
  tv.dummyCount = 0;
  tv.svhsDone = tv.compositeDone = tv.internalDone = false;
  if (tv.board && !tv.bands.empty()) {
    tv.bandIndex = 0;
    tv.scanFrequency = tv.bands.front().start;
  }
  // The first result comes through the same path as the later ones, starting with the SVHS input
  // when there is a board.
  return DEVSCANNEXT(device, record);
}

WORD DEVSCANNEXT(QXDEVICE* device, void* record) {
  TvState& tv = State();
  if (record == nullptr) return QX_ERROR_ILLEGALPARAM;
  if (const WORD entered = EnterDevice(device); entered != QX_OK) return entered;
  auto& station = *static_cast<QXTVSTATION*>(record);
  SetStationHead(station);
  if (!tv.board) {
    Trace("DEVSCANNEXT", "No TV device installed. A dummy station is returned.");
    ++tv.dummyCount;
    station.station.wFlags = 0;
    station.station.dFrequency = 175250000 + tv.dummyCount;
    station.station.nTuning = 0;
    station.dwInputType = kInputTuner;
    station.wReserved = 0;
    lstrcpyn(station.sStationName, Format("vexaTV %d", tv.dummyCount).c_str(), sizeof station.sStationName);
    // The record is filled in even when the count is used up, so the return value decides whether
    // it counts. Without the demo library the first call already fails.
    return tv.demoCount != nullptr && tv.dummyCount <= tv.demoCount() ? QX_OK : QX_ERROR_FAILED;
  }
  // The inputs come first, also on a board without tuner bands.
  if (!tv.svhsDone) {
    // Set before returning, so each call hands out one input and the next call goes on to the
    // following one.
    tv.svhsDone = true;
    SetInput(station, kInputSvhs, "SVHS");
    return QX_OK;
  }
  if (!tv.compositeDone) {
    tv.compositeDone = true;
    SetInput(station, kInputComposite, "Composite");
    return QX_OK;
  }
  if (tv.hardware == kBoardOverlay95) return QX_ERROR_FAILED;
  if (!tv.internalDone) {
    tv.internalDone = true;
    SetInput(station, kInputInternal, "Internal");
    return QX_OK;
  }
  if (tv.bandIndex < 0 || tv.scanFrequency == 0) return QX_ERROR_FAILED;
  if (!tv.tuner) {
    Trace("DEVSCANNEXT", "No tuner available.");
    return QX_ERROR_FAILED;
  }
  station.station.wFlags = 0;
  station.station.nTuning = 0;
  station.dwInputType = kInputTuner;
  station.wReserved = 0;
  bool aborted = false;
  station.station.dFrequency = SearchChannel(device, aborted);
  // A frequency of 0 covers the end of the bands, a tuner failure and a stop by the client;
  // aborted tells the last one apart.
  if (station.station.dFrequency == 0) return aborted ? QX_IDLE_ABORT : QX_ERROR_FAILED;
  if (!TT_VPS(station.sStationName)) {
    // The number counts channels without a VPS name, starting at 0, and not all channels found.
    lstrcpyn(station.sStationName, Format("Channel %d", tv.unnamedCount).c_str(), sizeof station.sStationName);
    ++tv.unnamedCount;
  }
  return QX_OK;
}

}  // namespace qxtv
