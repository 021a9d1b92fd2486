#include "art/actor/catalogue.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "art/actor/faces.h"

namespace orv::art::actor {
namespace {

constexpr Kind F = Kind::kFace;
constexpr Kind S = Kind::kSolid;
constexpr Kind O = Kind::kOverlay;

constexpr const char* kFrameSmall = "framed display, small";
constexpr const char* kFrameLarge = "framed display, large";
constexpr const char* kPanel = "text panel, closed list box";
constexpr const char* kBar = "level bar";
constexpr const char* kPicture = "picture level element";
constexpr const char* kSound = "sound level element";
constexpr const char* kSymbols = "level mode symbols";
constexpr const char* kSlider = "slider";
constexpr const char* kFader = "fader";
constexpr const char* kBalance = "balance display";
constexpr const char* kTransport = "five-part button";
constexpr const char* kRound = "round button";
constexpr const char* kController = "controller, style 257";
constexpr const char* kControllerLarge = "controller, style 256";
constexpr const char* kSelector1 = "selector, one button";
constexpr const char* kSelector2 = "selector, two buttons";
constexpr const char* kSelector3 = "selector, three buttons";
constexpr const char* kIcons = "selector icons";
constexpr const char* kTune = "tune list";
constexpr const char* kTune243 = "tune list, style 243";
constexpr const char* kTune244 = "tune list, style 244";
constexpr const char* kPhoneList = "phone list";
constexpr const char* kPad = "phone pad";
constexpr const char* kPadKeys = "phone pad keys";
constexpr const char* kListOpen = "list box, open";
constexpr const char* kList241 = "list box 241, closed";
constexpr const char* kList241Open = "list box 241, open";
constexpr const char* kGlue = "glue";

// clang-format off
constexpr std::array kEntries = {
  Entry{133, 125, 101, kFrameSmall, "highlight", F, DrawFramedDisplay},
  Entry{134, 125, 101, kFrameSmall, "normal", F, DrawFramedDisplay},
  Entry{135, 184, 137, kFrameLarge, "highlight", F, DrawFramedDisplay},
  Entry{136, 184, 137, kFrameLarge, "normal", F, DrawFramedDisplay},
  Entry{137, 248, 132, kPanel, "highlight", F, DrawTextPanel},
  Entry{138, 248, 132, kPanel, "lower arrow active", F, DrawTextPanel},
  Entry{139, 248, 132, kPanel, "normal", F, DrawTextPanel},
  Entry{140, 248, 132, kPanel, "upper arrow active", F, DrawTextPanel},
  Entry{141, 38, 149, kBar, "fill, highlight", S, DrawLevelBar},
  Entry{142, 38, 149, kBar, "fill, normal", S, DrawLevelBar},
  Entry{143, 120, 178, kPicture, "highlight", F, DrawLevelElement},
  Entry{144, 120, 178, kPicture, "button 2 active", F, DrawLevelElement},
  Entry{145, 120, 178, kPicture, "button 3 active", F, DrawLevelElement},
  Entry{146, 120, 178, kPicture, "button 4 active", F, DrawLevelElement},
  Entry{147, 120, 178, kPicture, "button 5 active", F, DrawLevelElement},
  Entry{148, 120, 178, kPicture, "button 6 active", F, DrawLevelElement},
  Entry{149, 120, 178, kPicture, "button 7 active", F, DrawLevelElement},
  Entry{150, 120, 178, kPicture, "normal", F, DrawLevelElement},
  Entry{151, 74, 173, kSlider, "highlight", F, DrawSlider},
  Entry{152, 74, 173, kSlider, "normal", F, DrawSlider},
  Entry{153, 157, 190, kTransport, "highlight", F, DrawTransportButton},
  Entry{154, 157, 190, kTransport, "normal", F, DrawTransportButton},
  Entry{155, 277, 232, kTune, "top arrow lit (palette source)", F, DrawTuneList},
  Entry{156, 77, 96, kSelector2, "highlight", F, DrawSelector},
  Entry{157, 277, 232, kTune, "bottom arrow lit", F, DrawTuneList},
  Entry{159, 77, 96, kSelector2, "button 1 lit", F, DrawSelector},
  Entry{160, 77, 96, kSelector2, "button 2 lit", F, DrawSelector},
  Entry{161, 77, 96, kSelector2, "normal", F, DrawSelector},
  Entry{162, 46, 42, kIcons, "list panel", O, DrawSelectorIcon},
  Entry{163, 46, 42, kIcons, "picture panel", O, DrawSelectorIcon},
  Entry{164, 46, 42, kIcons, "sound panel", O, DrawSelectorIcon},
  Entry{165, 46, 42, kIcons, "search panel", O, DrawSelectorIcon},
  Entry{166, 77, 57, kSelector1, "highlight", F, DrawSelector},
  Entry{167, 77, 57, kSelector1, "button lit", F, DrawSelector},
  Entry{168, 77, 57, kSelector1, "normal", F, DrawSelector},
  Entry{169, 77, 145, kSelector3, "highlight", F, DrawSelector},
  Entry{170, 77, 145, kSelector3, "button 1 lit", F, DrawSelector},
  Entry{171, 77, 145, kSelector3, "button 2 lit", F, DrawSelector},
  Entry{172, 77, 145, kSelector3, "button 3 lit", F, DrawSelector},
  Entry{173, 77, 145, kSelector3, "normal", F, DrawSelector},
  Entry{181, 43, 507, kBalance, "sliding scale", S, DrawBalance},
  Entry{196, 54, 54, kController, "highlight", F, DrawController},
  Entry{197, 54, 54, kController, "normal", F, DrawController},
  Entry{198, 63, 54, kControllerLarge, "highlight", F, DrawController},
  Entry{199, 63, 54, kControllerLarge, "normal", F, DrawController},
  Entry{200, 157, 190, kTransport, "part 1 active", F, DrawTransportButton},
  Entry{201, 157, 190, kTransport, "part 2 active", F, DrawTransportButton},
  Entry{202, 157, 190, kTransport, "part 3 active", F, DrawTransportButton},
  Entry{203, 157, 190, kTransport, "part 4 active", F, DrawTransportButton},
  Entry{204, 157, 190, kTransport, "part 5 active", F, DrawTransportButton},
  Entry{205, 55, 55, kTransport, "flash, on", O, DrawTransportButton},
  Entry{206, 55, 55, kTransport, "flash, off", O, DrawTransportButton},
  Entry{207, 62, 55, kRound, "style 20 highlight", F, DrawRoundButton},
  Entry{208, 62, 55, kRound, "style 20 normal", F, DrawRoundButton},
  Entry{209, 62, 55, kRound, "style 19 highlight", F, DrawRoundButton},
  Entry{210, 62, 55, kRound, "style 19 normal", F, DrawRoundButton},
  Entry{211, 277, 232, kPhoneList, "highlight", F, DrawPhoneList},
  Entry{212, 277, 232, kPhoneList, "bottom arrow lit", F, DrawPhoneList},
  Entry{215, 277, 232, kPhoneList, "normal", F, DrawPhoneList},
  Entry{218, 277, 232, kPhoneList, "top arrow lit", F, DrawPhoneList},
  Entry{219, 247, 314, kPad, "highlight", F, DrawPhonePad},
  Entry{220, 247, 314, kPad, "normal", F, DrawPhonePad},
  Entry{224, 25, 25, kSymbols, "balance", O, DrawLevelSymbol},
  Entry{225, 25, 25, kSymbols, "bass", O, DrawLevelSymbol},
  Entry{226, 25, 25, kSymbols, "focus", O, DrawLevelSymbol},
  Entry{227, 25, 25, kSymbols, "colour saturation", O, DrawLevelSymbol},
  Entry{228, 25, 25, kSymbols, "intensity", O, DrawLevelSymbol},
  Entry{229, 25, 25, kSymbols, "defaults", O, DrawLevelSymbol},
  Entry{231, 25, 25, kSymbols, "hue", O, DrawLevelSymbol},
  Entry{232, 25, 25, kSymbols, "stereo", O, DrawLevelSymbol},
  Entry{233, 25, 40, kSymbols, "treble", O, DrawLevelSymbol},
  Entry{234, 25, 25, kSymbols, "volume", O, DrawLevelSymbol},
  Entry{235, 62, 55, kRound, "style 17 highlight", F, DrawRoundButton},
  Entry{236, 62, 55, kRound, "style 17 normal", F, DrawRoundButton},
  Entry{237, 62, 55, kRound, "style 16 highlight", F, DrawRoundButton},
  Entry{238, 62, 55, kRound, "style 16 normal", F, DrawRoundButton},
  Entry{239, 120, 178, kSound, "highlight", F, DrawLevelElement},
  Entry{240, 120, 178, kSound, "button 2 active", F, DrawLevelElement},
  Entry{241, 120, 178, kSound, "button 3 active", F, DrawLevelElement},
  Entry{242, 120, 178, kSound, "button 4 active", F, DrawLevelElement},
  Entry{243, 120, 178, kSound, "button 5 active", F, DrawLevelElement},
  Entry{244, 120, 178, kSound, "button 6 active", F, DrawLevelElement},
  Entry{245, 120, 178, kSound, "button 7 active", F, DrawLevelElement},
  Entry{246, 120, 178, kSound, "normal", F, DrawLevelElement},
  Entry{247, 277, 232, kTune, "highlight", F, DrawTuneList},
  Entry{248, 28, 53, kTune, "indicator on", O, DrawTuneList},
  Entry{249, 277, 232, kTune, "delete button lit", F, DrawTuneList},
  Entry{250, 277, 232, kTune, "normal", F, DrawTuneList},
  Entry{251, 277, 232, kTune, "right-hand button lit", F, DrawTuneList},
  Entry{252, 28, 53, kTune, "indicator off", O, DrawTuneList},
  Entry{255, 62, 55, kRound, "style 21 highlight", F, DrawRoundButton},
  Entry{257, 62, 55, kRound, "style 21 normal", F, DrawRoundButton},
  Entry{266, 248, 326, kListOpen, "normal", F, DrawListBox},
  Entry{267, 248, 326, kListOpen, "highlight", F, DrawListBox},
  Entry{268, 248, 326, kListOpen, "top arrow lit", F, DrawListBox},
  Entry{269, 248, 326, kListOpen, "bottom arrow lit", F, DrawListBox},
  Entry{280, 277, 232, kPhoneList, "delete button lit", F, DrawPhoneList},
  Entry{281, 277, 232, kPhoneList, "new-entry button lit", F, DrawPhoneList},
  Entry{298, 20, 43, kPadKeys, "key 11 lit (delete)", O, DrawPhonePad},
  Entry{299, 49, 49, kPadKeys, "key 12 lit (hash)", O, DrawPhonePad},
  Entry{300, 49, 49, kPadKeys, "key 10 lit (star)", O, DrawPhonePad},
  Entry{301, 49, 49, kPadKeys, "key 0 lit", O, DrawPhonePad},
  Entry{302, 49, 49, kPadKeys, "key 1 lit", O, DrawPhonePad},
  Entry{303, 49, 49, kPadKeys, "key 2 lit", O, DrawPhonePad},
  Entry{304, 49, 49, kPadKeys, "key 3 lit", O, DrawPhonePad},
  Entry{305, 49, 49, kPadKeys, "key 4 lit", O, DrawPhonePad},
  Entry{306, 49, 49, kPadKeys, "key 5 lit", O, DrawPhonePad},
  Entry{307, 49, 49, kPadKeys, "key 6 lit", O, DrawPhonePad},
  Entry{308, 49, 49, kPadKeys, "key 7 lit", O, DrawPhonePad},
  Entry{309, 49, 49, kPadKeys, "key 8 lit", O, DrawPhonePad},
  Entry{310, 49, 49, kPadKeys, "key 9 lit", O, DrawPhonePad},
  Entry{316, 56, 178, kBalance, "frame, normal", S, DrawBalance},
  Entry{317, 56, 177, kBalance, "frame, highlight", S, DrawBalance},
  Entry{324, 248, 132, kList241, "normal", F, DrawListBox},
  Entry{325, 248, 132, kList241, "highlight", F, DrawListBox},
  Entry{326, 248, 132, kList241, "left button lit", F, DrawListBox},
  Entry{327, 248, 132, kList241, "top arrow lit", F, DrawListBox},
  Entry{328, 248, 132, kList241, "bottom arrow lit", F, DrawListBox},
  Entry{344, 28, 55, kPadKeys, "key 13 lit (phone book)", O, DrawPhonePad},
  Entry{345, 277, 232, kTune243, "highlight", F, DrawTuneList},
  Entry{346, 277, 232, kTune243, "normal", F, DrawTuneList},
  Entry{347, 277, 232, kTune243, "top arrow lit", F, DrawTuneList},
  Entry{348, 277, 232, kTune243, "bottom arrow lit", F, DrawTuneList},
  Entry{349, 277, 232, kTune243, "delete button lit", F, DrawTuneList},
  Entry{358, 8, 14, kGlue, "face", S, DrawGlue},
  Entry{360, 248, 353, kList241Open, "highlight", F, DrawListBox},
  Entry{361, 248, 353, kList241Open, "normal", F, DrawListBox},
  Entry{362, 248, 353, kList241Open, "top arrow lit", F, DrawListBox},
  Entry{363, 248, 353, kList241Open, "bottom arrow lit", F, DrawListBox},
  Entry{364, 248, 353, kList241Open, "left button lit", F, DrawListBox},
  Entry{370, 74, 173, kFader, "normal", F, DrawFader},
  Entry{371, 74, 173, kFader, "highlight", F, DrawFader},
  Entry{372, 29, 10, kFader, "knob", O, DrawFader},
  Entry{373, 46, 42, kIcons, "message panel", O, DrawSelectorIcon},
  Entry{374, 46, 42, kIcons, "greeting panel", O, DrawSelectorIcon},
  Entry{375, 277, 232, kTune244, "highlight", F, DrawTuneList},
  Entry{376, 277, 232, kTune244, "normal", F, DrawTuneList},
  Entry{377, 277, 232, kTune244, "top arrow lit", F, DrawTuneList},
  Entry{378, 277, 232, kTune244, "bottom arrow lit", F, DrawTuneList},
  Entry{379, 277, 232, kTune244, "delete button lit", F, DrawTuneList},
  Entry{380, 277, 232, kTune244, "right-hand button lit", F, DrawTuneList},
  Entry{381, 28, 53, kTune244, "indicator off", O, DrawTuneList},
  Entry{382, 28, 53, kTune244, "indicator on", O, DrawTuneList},
  Entry{383, 24, 24, kTune244, "row marker", O, DrawTuneList},
  Entry{384, 38, 35, kIcons, "picture files", O, DrawSelectorIcon},
  Entry{385, 38, 35, kIcons, "video files", O, DrawSelectorIcon},
};
// clang-format on

constexpr bool InIdOrder() {
  for (std::size_t i = 1; i < kEntries.size(); ++i) {
    if (kEntries[i - 1].id >= kEntries[i].id) return false;
  }
  return true;
}
static_assert(InIdOrder());

constexpr CursorEntry kDragCursor{293, 32, 32, 1, 1};

}  // namespace

std::span<const Entry> Catalogue() { return kEntries; }

const Entry* FindEntry(int id) {
  auto found = std::lower_bound(kEntries.begin(), kEntries.end(), id,
                                [](const Entry& entry, int wanted) { return entry.id < wanted; });
  return found != kEntries.end() && found->id == id ? &*found : nullptr;
}

Canvas DrawEntry(const Entry& entry) {
  Canvas canvas = entry.draw(entry.id);
  if (canvas.width() != entry.width || canvas.height() != entry.height) {
    throw std::logic_error("bitmap " + std::to_string(entry.id) + " drawn at the wrong size");
  }
  return canvas;
}

const CursorEntry& DragCursor() { return kDragCursor; }

}  // namespace orv::art::actor
