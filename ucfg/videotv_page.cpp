/*
 * Maps the page's buttons to the words vtiming, tvout and tvscan, by rules that depend on the card
 * id. InitDlg reads the id into m_dwCard, and OnTvOut and OnTvTiming branch on it later. tvout
 * packs the TV output, its norm and the TV timing into one value, which InitDlg unpacks and
 * ReadVIDEOTVDlgWriteToOrvcfg packs again. m_wKeptTvOut overrides that packing where the page
 * cannot show the stored value.
 */
#include "ucfg/videotv_page.h"

#include "config/orvcfg.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kCardId = "\\hardware\\devices\\graphic\\id";
constexpr const char* kTvOutAvailable = "\\hardware\\devices\\graphic\\tvout_available";
constexpr const char* kVTiming = "\\hardware\\devices\\common\\vtiming";
constexpr const char* kTvScan = "\\hardware\\devices\\common\\tvscan";
constexpr const char* kTvOut = "\\hardware\\devices\\common\\tvout";

enum : int {
  kRefreshRate = 1146,
  kTvOutBox = 1148,
  kPal = 1151,
  kNtsc = 1152,
  kOverscan = 1155,
  kUnderscan = 1156,
  kTvTiming = 1184,
};

// tvout: 0 none, 1 PAL, 2 NTSC, 3 optimum TV timing without and 4 with TV output.
constexpr WORD kNoTvOut = 0, kTvOutPal = 1, kTvOutNtsc = 2, kTimingOnly = 3, kTimingAndTvOut = 4;
}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(VIDEOTV, CConfigPage)
  ON_BN_CLICKED(kTvOutBox, OnTvOut)
  ON_BN_CLICKED(kPal, OnPal)
  ON_BN_CLICKED(kNtsc, OnNtsc)
  ON_BN_CLICKED(kTvTiming, OnTvTiming)
END_MESSAGE_MAP()
// clang-format on

BOOL VIDEOTV::Checked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID) != 0; }
void VIDEOTV::Check(int nID, BOOL bCheck) { ::CheckDlgButton(m_hWnd, nID, bCheck ? 1 : 0); }
void VIDEOTV::Enable(std::initializer_list<int> ids, BOOL bEnable) { EnableControls(this, ids, bEnable); }

void VIDEOTV::SetString() {
  SetLocalText(this, 1143, "VTVPICRATE", "Set optimum picture refresh rate");
  SetLocalText(this, 1150, "VTVOut", "Picture output on TV");
  SetLocalText(this, kPal, "VTVPAL", "PAL - Display");
  SetLocalText(this, kNtsc, "VTVNTSC", "NTSC - Display");
  SetLocalText(this, 1153, "VTVOOverUnderScanStr", "TV Output Mode");
  SetLocalText(this, kOverscan, "VTVOOverScan", "Overscan");
  SetLocalText(this, kUnderscan, "VTVOUnderScan", "Underscan");
  SetLocalText(this, 1185, "VTV768Timing", "Set optimum tv timing");
}

void VIDEOTV::InitDlg() {
  // An unreadable id counts as 0, which matches no special card and leads to InitGeneralCard.
  if (CONFIGREADITEM(kCardId, CONFIG_DWORD, &m_dwCard, sizeof m_dwCard) != CONFIG_OK) m_dwCard = 0;
  if (m_dwCard == kCard26 || m_dwCard == kCard538) {
    // PAL and overscan are fixed; the 538 has no TV output.
    Check(kRefreshRate, FALSE);
    Enable({kRefreshRate}, FALSE);
    const WORD tvout = ReadWordOrDefault(kTvOut, kNoTvOut);
    const bool card26 = m_dwCard == kCard26;
    // On card 26 a stored 2 checks the box too, but with PAL fixed below it is saved as 1.
    Check(kTvOutBox, card26 && (tvout == kTvOutPal || tvout == kTvOutNtsc || tvout == kTimingAndTvOut));
    if (!card26) Enable({kTvOutBox}, FALSE);
    Check(kPal, TRUE);
    Check(kNtsc, FALSE);
    Check(kOverscan, TRUE);
    Enable({kPal, kNtsc, kOverscan, kUnderscan}, FALSE);
    Check(kTvTiming, card26 ? tvout == kTimingOnly || tvout == kTimingAndTvOut : tvout == kTimingOnly);
    return;
  }
  if (m_dwCard == kCard1299) {
    Check(kRefreshRate, ReadWordOrDefault(kVTiming, 0) != 0);
    const WORD scan = ReadWordOrDefault(kTvScan, 1);
    Check(kOverscan, scan == 1);
    Check(kUnderscan, scan != 1);
    const WORD tvout = ReadWordOrDefault(kTvOut, kNoTvOut);
    Check(kTvOutBox, tvout == kTvOutPal || tvout == kTvOutNtsc || tvout == kTimingAndTvOut);
    // The timing values 3 and 4 hold no norm, so PAL is checked for them; with 4 the save code
    // first gets 1 and then turns it into 4 again.
    Check(kPal, tvout != kTvOutNtsc);
    Check(kNtsc, tvout == kTvOutNtsc);
    Check(kTvTiming, tvout == kTimingOnly || tvout == kTimingAndTvOut);
    if (tvout == kTvOutNtsc) Enable({kOverscan, kUnderscan}, FALSE);
    // Only a plain PAL or NTSC output leaves the norm open to choice: 0, 3 and 4 grey all four
    // buttons.
    if (tvout != kTvOutPal && tvout != kTvOutNtsc) Enable({kPal, kNtsc, kOverscan, kUnderscan}, FALSE);
    return;
  }
  InitGeneralCard();
}

void VIDEOTV::InitGeneralCard() {
  const bool available = ReadWordOrDefault(kTvOutAvailable, 0, false) != 0;
  Check(kRefreshRate, ReadWordOrDefault(kVTiming, 0) != 0);
  Enable({kRefreshRate}, FALSE);
  const WORD scan = ReadWordOrDefault(kTvScan, 1);
  Check(kOverscan, scan == 1);
  Check(kUnderscan, scan != 1);
  Enable({kOverscan, kUnderscan}, FALSE);
  // With no TV output available the stored value is not read, and saving then writes 0.
  WORD tvout = available ? ReadWordOrDefault(kTvOut, kNoTvOut) : kNoTvOut;
  // The timing values show as the TV output they include, and stay as stored until changed.
  if (tvout == kTimingOnly || tvout == kTimingAndTvOut) {
    // A stored 3 shows the box unchecked and a stored 4 shows PAL; the kept value still wins when
    // the page is saved.
    m_wKeptTvOut = tvout;
    tvout = tvout == kTimingOnly ? kNoTvOut : kTvOutPal;
  }
  if (tvout == kNoTvOut) {
    Check(kTvOutBox, FALSE);
    Check(kPal, TRUE);
    if (!available) Enable({kTvOutBox}, FALSE);
    Enable({kPal, kNtsc, kOverscan, kUnderscan}, FALSE);
  } else if (tvout == kTvOutPal) {
    Check(kTvOutBox, TRUE);
    Check(kPal, TRUE);
    Check(kNtsc, FALSE);
  } else {
    Check(kTvOutBox, TRUE);
    Check(kNtsc, TRUE);
    Check(kPal, FALSE);
    Enable({kOverscan, kUnderscan}, FALSE);
  }
  Check(kTvTiming, FALSE);
  Enable({kTvTiming}, FALSE);
}

void VIDEOTV::OnTvOut() {
  // A click here is a change by the user, so from now on the buttons decide what is saved.
  m_wKeptTvOut = 0;
  if (!Checked(kTvOutBox)) {
    Enable({kPal, kNtsc, kOverscan, kUnderscan}, FALSE);
    return;
  }
  // While the TV timing is checked the norm stays greyed, since tvout has no value for timing with
  // a chosen norm.
  if (m_dwCard == kCard1299 && !Checked(kTvTiming)) {
    Enable({kPal, kNtsc}, TRUE);
    Enable({kOverscan, kUnderscan}, Checked(kPal));
  }
}

void VIDEOTV::OnPal() {
  m_wKeptTvOut = 0;
  Enable({kOverscan, kUnderscan}, Checked(kPal));
}

void VIDEOTV::OnNtsc() {
  m_wKeptTvOut = 0;
  Enable({kOverscan, kUnderscan}, !Checked(kNtsc));
}

void VIDEOTV::OnTvTiming() {
  // The norm and scan buttons of these cards stay greyed from InitDlg, so there is nothing to
  // update.
  if (m_dwCard == kCard26 || m_dwCard == kCard538) return;
  if (m_dwCard == kCard1299) {
    if (Checked(kTvTiming)) {
      Enable({kPal, kNtsc, kOverscan, kUnderscan}, FALSE);
    } else if (Checked(kTvOutBox)) {
      Enable({kPal, kNtsc, kOverscan, kUnderscan}, TRUE);
    }
    return;
  }
  Check(kTvTiming, FALSE);
  Enable({kTvTiming}, FALSE);
}

void CMyPropertySheet::ReadVIDEOTVDlgWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadVIDEOTVDlgWriteToOrvcfg\r\n");
  auto* page = static_cast<VIDEOTV*>(pPage);
  WriteWord(kVTiming, page->Checked(kRefreshRate) ? 1 : 0);
  WORD tvout = !page->Checked(kTvOutBox) ? kNoTvOut : page->Checked(kPal) ? kTvOutPal : kTvOutNtsc;
  // Box and PAL checked give 1, and the timing turns that into 4; the timing alone gives 3. The
  // norm is not stored in either case.
  if (page->Checked(kTvTiming)) tvout = tvout != kNoTvOut ? kTimingAndTvOut : kTimingOnly;
  // Must come after the steps above, as it replaces the value built from the buttons.
  if (page->m_wKeptTvOut != 0) tvout = page->m_wKeptTvOut;
  WriteWord(kTvOut, tvout);
  WriteWord(kTvScan, page->Checked(kOverscan) ? 1 : 0);
}
