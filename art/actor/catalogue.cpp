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

// After each, its role in the element.
// clang-format off
constexpr std::array kEntries = {
  Entry{133, 125, 101, kFrameSmall, F, DrawFramedDisplay},   // highlight
  Entry{134, 125, 101, kFrameSmall, F, DrawFramedDisplay},   // normal
  Entry{135, 184, 137, kFrameLarge, F, DrawFramedDisplay},   // highlight
  Entry{136, 184, 137, kFrameLarge, F, DrawFramedDisplay},   // normal
  Entry{137, 248, 132, kPanel, F, DrawTextPanel},            // highlight
  Entry{138, 248, 132, kPanel, F, DrawTextPanel},            // lower arrow active
  Entry{139, 248, 132, kPanel, F, DrawTextPanel},            // normal
  Entry{140, 248, 132, kPanel, F, DrawTextPanel},            // upper arrow active
  Entry{141, 38, 149, kBar, S, DrawLevelBar},                // fill, highlight
  Entry{142, 38, 149, kBar, S, DrawLevelBar},                // fill, normal
  Entry{143, 120, 178, kPicture, F, DrawLevelElement},       // highlight
  Entry{144, 120, 178, kPicture, F, DrawLevelElement},       // button 2 active
  Entry{145, 120, 178, kPicture, F, DrawLevelElement},       // button 3 active
  Entry{146, 120, 178, kPicture, F, DrawLevelElement},       // button 4 active
  Entry{147, 120, 178, kPicture, F, DrawLevelElement},       // button 5 active
  Entry{148, 120, 178, kPicture, F, DrawLevelElement},       // button 6 active
  Entry{149, 120, 178, kPicture, F, DrawLevelElement},       // button 7 active
  Entry{150, 120, 178, kPicture, F, DrawLevelElement},       // normal
  Entry{151, 74, 173, kSlider, F, DrawSlider},               // highlight
  Entry{152, 74, 173, kSlider, F, DrawSlider},               // normal
  Entry{153, 157, 190, kTransport, F, DrawTransportButton},  // highlight
  Entry{154, 157, 190, kTransport, F, DrawTransportButton},  // normal
  Entry{155, 277, 232, kTune, F, DrawTuneList},              // top arrow lit (palette source)
  Entry{156, 77, 96, kSelector2, F, DrawSelector},           // highlight
  Entry{157, 277, 232, kTune, F, DrawTuneList},              // bottom arrow lit
  Entry{159, 77, 96, kSelector2, F, DrawSelector},           // button 1 lit
  Entry{160, 77, 96, kSelector2, F, DrawSelector},           // button 2 lit
  Entry{161, 77, 96, kSelector2, F, DrawSelector},           // normal
  Entry{162, 46, 42, kIcons, O, DrawSelectorIcon},           // list panel
  Entry{163, 46, 42, kIcons, O, DrawSelectorIcon},           // picture panel
  Entry{164, 46, 42, kIcons, O, DrawSelectorIcon},           // sound panel
  Entry{165, 46, 42, kIcons, O, DrawSelectorIcon},           // search panel
  Entry{166, 77, 57, kSelector1, F, DrawSelector},           // highlight
  Entry{167, 77, 57, kSelector1, F, DrawSelector},           // button lit
  Entry{168, 77, 57, kSelector1, F, DrawSelector},           // normal
  Entry{169, 77, 145, kSelector3, F, DrawSelector},          // highlight
  Entry{170, 77, 145, kSelector3, F, DrawSelector},          // button 1 lit
  Entry{171, 77, 145, kSelector3, F, DrawSelector},          // button 2 lit
  Entry{172, 77, 145, kSelector3, F, DrawSelector},          // button 3 lit
  Entry{173, 77, 145, kSelector3, F, DrawSelector},          // normal
  Entry{181, 43, 507, kBalance, S, DrawBalance},             // sliding scale
  Entry{196, 54, 54, kController, F, DrawController},        // highlight
  Entry{197, 54, 54, kController, F, DrawController},        // normal
  Entry{198, 63, 54, kControllerLarge, F, DrawController},   // highlight
  Entry{199, 63, 54, kControllerLarge, F, DrawController},   // normal
  Entry{200, 157, 190, kTransport, F, DrawTransportButton},  // part 1 active
  Entry{201, 157, 190, kTransport, F, DrawTransportButton},  // part 2 active
  Entry{202, 157, 190, kTransport, F, DrawTransportButton},  // part 3 active
  Entry{203, 157, 190, kTransport, F, DrawTransportButton},  // part 4 active
  Entry{204, 157, 190, kTransport, F, DrawTransportButton},  // part 5 active
  Entry{205, 55, 55, kTransport, O, DrawTransportButton},    // flash, on
  Entry{206, 55, 55, kTransport, O, DrawTransportButton},    // flash, off
  Entry{207, 62, 55, kRound, F, DrawRoundButton},            // style 20 highlight
  Entry{208, 62, 55, kRound, F, DrawRoundButton},            // style 20 normal
  Entry{209, 62, 55, kRound, F, DrawRoundButton},            // style 19 highlight
  Entry{210, 62, 55, kRound, F, DrawRoundButton},            // style 19 normal
  Entry{211, 277, 232, kPhoneList, F, DrawPhoneList},        // highlight
  Entry{212, 277, 232, kPhoneList, F, DrawPhoneList},        // bottom arrow lit
  Entry{215, 277, 232, kPhoneList, F, DrawPhoneList},        // normal
  Entry{218, 277, 232, kPhoneList, F, DrawPhoneList},        // top arrow lit
  Entry{219, 247, 314, kPad, F, DrawPhonePad},               // highlight
  Entry{220, 247, 314, kPad, F, DrawPhonePad},               // normal
  Entry{224, 25, 25, kSymbols, O, DrawLevelSymbol},          // balance
  Entry{225, 25, 25, kSymbols, O, DrawLevelSymbol},          // bass
  Entry{226, 25, 25, kSymbols, O, DrawLevelSymbol},          // focus
  Entry{227, 25, 25, kSymbols, O, DrawLevelSymbol},          // colour saturation
  Entry{228, 25, 25, kSymbols, O, DrawLevelSymbol},          // intensity
  Entry{229, 25, 25, kSymbols, O, DrawLevelSymbol},          // defaults
  Entry{231, 25, 25, kSymbols, O, DrawLevelSymbol},          // hue
  Entry{232, 25, 25, kSymbols, O, DrawLevelSymbol},          // stereo
  Entry{233, 25, 40, kSymbols, O, DrawLevelSymbol},          // treble
  Entry{234, 25, 25, kSymbols, O, DrawLevelSymbol},          // volume
  Entry{235, 62, 55, kRound, F, DrawRoundButton},            // style 17 highlight
  Entry{236, 62, 55, kRound, F, DrawRoundButton},            // style 17 normal
  Entry{237, 62, 55, kRound, F, DrawRoundButton},            // style 16 highlight
  Entry{238, 62, 55, kRound, F, DrawRoundButton},            // style 16 normal
  Entry{239, 120, 178, kSound, F, DrawLevelElement},         // highlight
  Entry{240, 120, 178, kSound, F, DrawLevelElement},         // button 2 active
  Entry{241, 120, 178, kSound, F, DrawLevelElement},         // button 3 active
  Entry{242, 120, 178, kSound, F, DrawLevelElement},         // button 4 active
  Entry{243, 120, 178, kSound, F, DrawLevelElement},         // button 5 active
  Entry{244, 120, 178, kSound, F, DrawLevelElement},         // button 6 active
  Entry{245, 120, 178, kSound, F, DrawLevelElement},         // button 7 active
  Entry{246, 120, 178, kSound, F, DrawLevelElement},         // normal
  Entry{247, 277, 232, kTune, F, DrawTuneList},              // highlight
  Entry{248, 28, 53, kTune, O, DrawTuneList},                // indicator on
  Entry{249, 277, 232, kTune, F, DrawTuneList},              // delete button lit
  Entry{250, 277, 232, kTune, F, DrawTuneList},              // normal
  Entry{251, 277, 232, kTune, F, DrawTuneList},              // right-hand button lit
  Entry{252, 28, 53, kTune, O, DrawTuneList},                // indicator off
  Entry{255, 62, 55, kRound, F, DrawRoundButton},            // style 21 highlight
  Entry{257, 62, 55, kRound, F, DrawRoundButton},            // style 21 normal
  Entry{266, 248, 326, kListOpen, F, DrawListBox},           // normal
  Entry{267, 248, 326, kListOpen, F, DrawListBox},           // highlight
  Entry{268, 248, 326, kListOpen, F, DrawListBox},           // top arrow lit
  Entry{269, 248, 326, kListOpen, F, DrawListBox},           // bottom arrow lit
  Entry{280, 277, 232, kPhoneList, F, DrawPhoneList},        // delete button lit
  Entry{281, 277, 232, kPhoneList, F, DrawPhoneList},        // new-entry button lit
  Entry{298, 20, 43, kPadKeys, O, DrawPhonePad},             // key 11 lit (delete)
  Entry{299, 49, 49, kPadKeys, O, DrawPhonePad},             // key 12 lit (hash)
  Entry{300, 49, 49, kPadKeys, O, DrawPhonePad},             // key 10 lit (star)
  Entry{301, 49, 49, kPadKeys, O, DrawPhonePad},             // key 0 lit
  Entry{302, 49, 49, kPadKeys, O, DrawPhonePad},             // key 1 lit
  Entry{303, 49, 49, kPadKeys, O, DrawPhonePad},             // key 2 lit
  Entry{304, 49, 49, kPadKeys, O, DrawPhonePad},             // key 3 lit
  Entry{305, 49, 49, kPadKeys, O, DrawPhonePad},             // key 4 lit
  Entry{306, 49, 49, kPadKeys, O, DrawPhonePad},             // key 5 lit
  Entry{307, 49, 49, kPadKeys, O, DrawPhonePad},             // key 6 lit
  Entry{308, 49, 49, kPadKeys, O, DrawPhonePad},             // key 7 lit
  Entry{309, 49, 49, kPadKeys, O, DrawPhonePad},             // key 8 lit
  Entry{310, 49, 49, kPadKeys, O, DrawPhonePad},             // key 9 lit
  Entry{316, 56, 178, kBalance, S, DrawBalance},             // frame, normal
  Entry{317, 56, 177, kBalance, S, DrawBalance},             // frame, highlight
  Entry{324, 248, 132, kList241, F, DrawListBox},            // normal
  Entry{325, 248, 132, kList241, F, DrawListBox},            // highlight
  Entry{326, 248, 132, kList241, F, DrawListBox},            // left button lit
  Entry{327, 248, 132, kList241, F, DrawListBox},            // top arrow lit
  Entry{328, 248, 132, kList241, F, DrawListBox},            // bottom arrow lit
  Entry{344, 28, 55, kPadKeys, O, DrawPhonePad},             // key 13 lit (phone book)
  Entry{345, 277, 232, kTune243, F, DrawTuneList},           // highlight
  Entry{346, 277, 232, kTune243, F, DrawTuneList},           // normal
  Entry{347, 277, 232, kTune243, F, DrawTuneList},           // top arrow lit
  Entry{348, 277, 232, kTune243, F, DrawTuneList},           // bottom arrow lit
  Entry{349, 277, 232, kTune243, F, DrawTuneList},           // delete button lit
  Entry{358, 8, 14, kGlue, S, DrawGlue},                     // face
  Entry{360, 248, 353, kList241Open, F, DrawListBox},        // highlight
  Entry{361, 248, 353, kList241Open, F, DrawListBox},        // normal
  Entry{362, 248, 353, kList241Open, F, DrawListBox},        // top arrow lit
  Entry{363, 248, 353, kList241Open, F, DrawListBox},        // bottom arrow lit
  Entry{364, 248, 353, kList241Open, F, DrawListBox},        // left button lit
  Entry{370, 74, 173, kFader, F, DrawFader},                 // normal
  Entry{371, 74, 173, kFader, F, DrawFader},                 // highlight
  Entry{372, 29, 10, kFader, O, DrawFader},                  // knob
  Entry{373, 46, 42, kIcons, O, DrawSelectorIcon},           // message panel
  Entry{374, 46, 42, kIcons, O, DrawSelectorIcon},           // greeting panel
  Entry{375, 277, 232, kTune244, F, DrawTuneList},           // highlight
  Entry{376, 277, 232, kTune244, F, DrawTuneList},           // normal
  Entry{377, 277, 232, kTune244, F, DrawTuneList},           // top arrow lit
  Entry{378, 277, 232, kTune244, F, DrawTuneList},           // bottom arrow lit
  Entry{379, 277, 232, kTune244, F, DrawTuneList},           // delete button lit
  Entry{380, 277, 232, kTune244, F, DrawTuneList},           // right-hand button lit
  Entry{381, 28, 53, kTune244, O, DrawTuneList},             // indicator off
  Entry{382, 28, 53, kTune244, O, DrawTuneList},             // indicator on
  Entry{383, 24, 24, kTune244, O, DrawTuneList},             // row marker
  Entry{384, 38, 35, kIcons, O, DrawSelectorIcon},           // picture files
  Entry{385, 38, 35, kIcons, O, DrawSelectorIcon},           // video files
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
