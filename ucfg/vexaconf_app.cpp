/*
 * Turns the command line and the language setting into a running property sheet. InitInstance
 * stores the start page, then InitDialogs picks a caption column, builds the pages on the stack
 * and runs them in one modal sheet. A page's number is its place in the AddPage order, and the
 * start page and the caption table both count by it.
 */
#include "ucfg/vexaconf.h"

#include <cstdint>
#include <cstring>

#include "ucfg/audiocd_page.h"
#include "ucfg/config_page.h"
#include "ucfg/internet_page.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/phone_page.h"
#include "ucfg/photocd_page.h"
#include "ucfg/radio_page.h"
#include "ucfg/recording_page.h"
#include "ucfg/remote_page.h"
#include "ucfg/shell_page.h"
#include "ucfg/teletext_page.h"
#include "ucfg/tv_page.h"
#include "ucfg/videocd_page.h"
#include "ucfg/videotv_page.h"
#include "ucfg/page_helpers.h"

namespace {

constexpr int kLastPage = 11;

// The caption string ids of a page, German, English and French; none for TV and Radio.
struct Captions {
  UINT ids[3];
};
// Rows follow the AddPage order in InitDialogs, so moving a page means moving its row;
// CaptionId(1, 1) gives 20 for AudioCD in English.
constexpr Captions kCaptions[CMyPropertySheet::kPageCount] = {
    {{28, 29, 30}}, {{19, 20, 21}}, {{22, 23, 24}}, {{25, 26, 27}}, {{0, 0, 0}},    {{13, 14, 15}},
    {{16, 17, 18}}, {{1, 2, 3}},    {{4, 5, 6}},    {{0, 0, 0}},    {{31, 32, 33}}, {{7, 8, 9}},
};

}  // namespace

UINT CVexaconfApp::StartPageOf(LPCSTR lpszCmdLine) {
  const char* p = lpszCmdLine;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint16_t value = 0;
  // Each step wraps at 16 bits: "65537" goes from 6553 to 65537 and is kept as 1, so page 1 opens.
  // The first non-digit ends the number, and no digits give 0.
  for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  const auto page = static_cast<std::int16_t>(value);
  // 40000 turns negative as a signed word and 12 lies past the last page, so both give 0.
  return page < 0 || page > kLastPage ? 0 : static_cast<UINT>(page);
}

UINT CVexaconfApp::CaptionId(int nPage, int nColumn) {
  if (nPage < 0 || nPage >= CMyPropertySheet::kPageCount || nColumn < 0 || nColumn > 2) return 0;
  return kCaptions[nPage].ids[nColumn];
}

int CVexaconfApp::LanguageColumn(LPCSTR lpszLanguage) {
  if (std::strcmp(lpszLanguage, "Deutsch") == 0) return 0;
  // The literal is split because the a after \xE7 would otherwise be read as another hex digit.
  // The comparison is exact, so "deutsch" in lower case gets the English column.
  if (std::strcmp(lpszLanguage, "Fran\xE7" "ais") == 0) return 2;
  return 1;
}

BOOL CVexaconfApp::InitInstance() {
  SetDialogBkColor(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNTEXT));
  LPCSTR command_line = m_lpCmdLine;
  if (command_line != nullptr && *command_line != '\0') m_nStartPage = StartPageOf(command_line);
  InitDialogs();
  return TRUE;
}

BOOL CVexaconfApp::InitDialogs() {
  const int column = LanguageColumn(vexaconf::GetLanguage());
  auto caption = [column](int page) { return CaptionId(page, column); };
  CMyPropertySheet sheet("Orvanta-Manager User Configuration", nullptr, m_nStartPage);
  Shell shell(caption(0));
  AudioCD audio(caption(1));
  VideoCD video(caption(2));
  PhotoCD photo(caption(3));
  TV tv;
  VIDEOTV videotv(caption(5));
  Remote remote(caption(6));
  Recording recording(caption(7));
  Phone phone(caption(8));
  Radio radio;
  Internet internet(caption(10));
  Teletext teletext(caption(11));
  // The sheet gets pointers to these locals, which live until after DoModal returns.
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(&shell), static_cast<CPropertyPage*>(&audio),
                              static_cast<CPropertyPage*>(&video), static_cast<CPropertyPage*>(&photo),
                              static_cast<CPropertyPage*>(&tv), static_cast<CPropertyPage*>(&videotv),
                              static_cast<CPropertyPage*>(&remote), static_cast<CPropertyPage*>(&recording),
                              static_cast<CPropertyPage*>(&phone), static_cast<CPropertyPage*>(&radio),
                              static_cast<CPropertyPage*>(&internet), static_cast<CPropertyPage*>(&teletext)}) {
    sheet.AddPage(page);
  }
  return sheet.DoModal() == IDOK;
}

