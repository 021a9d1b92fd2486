// Names of the interface's codes for traces; every unlisted value gives the table's last text.
#include <algorithm>
#include <iterator>

#include "devmgr/drvcheck/drvcheck.h"

namespace {

// The code is a DWORD so that hardware ids and the WORD codes can share one table type and one
// search.
struct Name {
  DWORD code;
  const char* text;
};

// Searches from the front and gives the first match, so a table needs no order and may have gaps,
// but a repeated code would hide the later entry. The array size is deduced from the table, so
// adding a line needs no other change. The texts are string literals: they stay valid and callers
// must not free them.
template <std::size_t N>
const char* Lookup(const Name (&table)[N], DWORD code, const char* unknown) {
  const auto* found = std::find_if(std::begin(table), std::end(table),
                                   [code](const Name& name) { return name.code == code; });
  return found == std::end(table) ? unknown : found->text;
}

// Each code here fits in 16 bits; GetHardwareName relies on that when it turns down larger ids
// unsearched.
constexpr Name kHardware[] = {
    {0x0000, "VEXA_UNKNOWN_DEVICE"},
    {0x0001, "GENERIC_VIDEO"},
    {0x0002, "GENERIC_AUDIO"},
    {0x001A, "ORVANTA_3D"},
    {0x021A, "ORVANTA_3D/SI"},
    {0x0513, "ORVANTA_VIEW"},
    {0x8000, "VEXA_SOUND_DUNE_PRO"},
    {0x8001, "VEXA_SOUND_HIVE"},
    {0x8002, "VEXA_SOUND_GALE"},
    {0x8003, "VEXA_SOUND_FERN"},
    {0x8004, "VEXA_SOUND_FERN_PNP"},
    {0x8005, "VEXA_SOUND_BOLT_RADIO"},
    {0x8513, "ORVANTA_TV"},
    {0x9000, "VEXA TELVAR WAVE"},
    {0xA000, "VEXA_VIDEO_HALO_LIVE (TV)"},
    {0xA001, "VEXA_VIDEO_WREN"},
    {0xA002, "VEXA_VIDEO_WREN_LIGHT"},
    {0xA003, "VEXA_VIDEO_LYNX_PRO"},
    {0xA004, "VEXA_VIDEO_KITE"},
    {0xA005, "MPEG_PLAYER"},
    {0xA006, "ALDER_MPEG_PLAYER"},
    {0xA007, "BIRCH_MPEG_PLAYER"},
    {0xA010, "VEXA_VIDEO_ORCA_PV"},
    {0xB000, "VEXA_REMOTE_RC5"},
    {0xB001, "ORVANTA_REMOTE"},
    {0xC000, "GENERIC_CD_ROMDRIVE"},
};

// Code 0 has a text of its own here, distinct from the fallback: 0 gives
// "VEXA_ORV_VIDEOTYPE_UNKNOWN", 5 gives "Unknown open type.".
constexpr Name kVideoTypes[] = {
    {0, "VEXA_ORV_VIDEOTYPE_UNKNOWN"},  {1, "VEXA_ORV_VIDEOTYPE_CDI"},
    {2, "VEXA_ORV_VIDEOTYPE_AVI_FILE"}, {3, "VEXA_ORV_VIDEOTYPE_MPEG_FILE"},
    {4, "VEXA_ORV_VIDEOTYPE_VIDEOCD"},
};
// Tuner and input codes start at 1, so a zeroed field shows up in a trace as an unknown type.
constexpr Name kTunerTypes[] = {{1, "PAL-Tuner"}, {2, "SECAM-Tuner"}, {3, "NTSC-Tuner"}};
constexpr Name kInputTypes[] = {{1, "Composite"}, {2, "SVHS"}, {3, "Internal"}, {4, "Tuner"}};
constexpr Name kOutputPorts[] = {{0xC800, "Monitor output port"}, {0xC801, "TV output port"}};
// 9 is the answer to an idle poll; 4 is not named.
constexpr Name kErrorCodes[] = {
    {0, "OK"}, {1, "Not supported"}, {2, "Failed"}, {3, "Illegal parameter"}, {9, "Abort"},
};
constexpr Name kAudioTypes[] = {{0, "STEREO"}, {1, "BILINGUAL"}, {2, "MONO"}};
// The codes go in steps of 0x10 and are compared whole: 0x10 is "Channel B", but 0x11 is unknown.
constexpr Name kAudioChannels[] = {
    {0x00, "Channel A"}, {0x10, "Channel B"},  {0x20, "STEREO"},
    {0x30, "MONO"},      {0x40, "Channel AB"},
};

}  // namespace

const char* GetHardwareName(DWORD hardware_id) {
  constexpr const char* kUnknown = "Unknown hardware.";
  // An id with anything in its upper half is unknown, whatever its lower half says: 0x00010001 is
  // not taken for GENERIC_VIDEO.
  if (HIWORD(hardware_id) != 0) return kUnknown;
  return Lookup(kHardware, hardware_id, kUnknown);
}

const char* GetVideoTypeName(WORD code) { return Lookup(kVideoTypes, code, "Unknown open type."); }
const char* GetTunerTypeName(WORD code) { return Lookup(kTunerTypes, code, "unknown tuner type"); }
const char* GetInputTypeName(WORD code) { return Lookup(kInputTypes, code, "unknown input type"); }
const char* GetOutputPortName(WORD code) {
  return Lookup(kOutputPorts, code, "unknown output port");
}
const char* GetErrorCodeName(WORD code) { return Lookup(kErrorCodes, code, "unknown error code"); }
const char* GetAudioTypeName(WORD code) { return Lookup(kAudioTypes, code, "unknown audio type"); }
const char* GetAudioChannelName(WORD code) {
  return Lookup(kAudioChannels, code, "unknown audio channel");
}
