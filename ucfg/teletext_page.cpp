/*
 * Loads up to five presets into rows of a name, a station list and a page list, and writes the
 * filled rows back. SetString must run before InitDlg: it fills every station list and ties each
 * entry to its frequency, by which InitDlg then finds a preset's station. The stored frequency is
 * also kept in m_dwFrequency, so that ReadTeletextWriteToOrvcfg can write it again when no entry
 * is selected.
 */
#include "ucfg/teletext_page.h"

#include <string>

#include "config/orvcfg.h"
#include "devmgr/dev_obj/station_lst.h"
#include "ucfg/mypropsheet.h"
#include "ucfg/page_helpers.h"

using namespace vexaconf;

namespace {
constexpr const char* kChannels = "\\users\\default\\orv\\tv\\channels";

struct Row {
  int name, station, pages;
};
constexpr Row kRowIds[Teletext::kRows] = {
    {1043, 1046, 1050}, {1066, 1070, 1074}, {1077, 1079, 1082}, {1087, 1093, 1097}, {1099, 1101, 1103}};

// \hardware\devices\vtext\presets\<index>\<field>
std::string PresetItem(int index, const char* field) {
  return "\\hardware\\devices\\vtext\\presets\\" + std::to_string(index) + "\\" + field;
}

bool ReadPresetText(int index, const char* field, char (&text)[201]) {
  if (CONFIGREADITEM(PresetItem(index, field).c_str(), CONFIG_STRING, text, sizeof text - 1) != CONFIG_OK) return false;
  // The read leaves the last of the 201 bytes alone, so even a text of 200 bytes gets its
  // terminator here.
  text[sizeof text - 1] = '\0';
  return true;
}

void WritePresetText(int index, const char* field, const std::string& text) {
  WriteItem(PresetItem(index, field).c_str(), CONFIG_STRING, text.c_str(), static_cast<WORD>(text.size()));
}

LRESULT Send(HWND page, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendDlgItemMessage(page, id, message, wParam, lParam);
}
}  // namespace

void Teletext::SetString() {
  SetLocalText(this, 1053, "Topic", "Topic");
  SetLocalText(this, 1056, "Channel", "Channel");
  SetLocalText(this, 1061, "Pages", "Pages");
  for (const Row& row : kRowIds) {
    // Emptied first, so that filling the lists again does not double the entries.
    Send(m_hWnd, row.station, CB_RESETCONTENT);
    Send(m_hWnd, row.name, EM_LIMITTEXT, kMaxName);
  }
  const CStationLst stations(kChannels, CStationLst::kReadOnly);
  for (int i = 0; i < stations.GetSize(); ++i) {
    const CStation* station = stations.GetStationAt(i);
    for (const Row& row : kRowIds) {
      // Inserting by position keeps the order of the station file even in a sorted list box, and
      // the returned index is the entry that gets the frequency.
      const auto index = Send(m_hWnd, row.station, CB_INSERTSTRING, static_cast<WPARAM>(i),
                              reinterpret_cast<LPARAM>(station->GETNAME()));
      Send(m_hWnd, row.station, CB_SETITEMDATA, static_cast<WPARAM>(index),
           static_cast<LPARAM>(station->GETFREQUENCY()));
    }
  }
}

// A row's station is the entry carrying the preset's frequency; stations whose names begin
// alike are told apart that way.
void Teletext::InitDlg() {
  for (int k = 0; k < kRows; ++k) {
    const Row& row = kRowIds[k];
    char text[201] = "";
    // A row without a stored name stays blank, with no station selected and kNoFrequency kept.
    if (!ReadPresetText(k, "name", text)) continue;
    // EM_LIMITTEXT holds back typing only, not text set by the program, so a longer stored name is
    // cut here.
    text[kMaxName] = '\0';
    ::SetDlgItemText(m_hWnd, row.name, text);
    DWORD frequency = 0;
    if (CONFIGREADITEM(PresetItem(k, "frequence").c_str(), CONFIG_DWORD, &frequency, sizeof frequency) != CONFIG_OK) {
      Send(m_hWnd, row.station, CB_SETCURSEL, 0);
    } else {
      // Remembered before the search: if no entry carries this frequency, the list stays without
      // selection and the write falls back on this value.
      m_dwFrequency[k] = frequency;
      const auto count = static_cast<int>(Send(m_hWnd, row.station, CB_GETCOUNT));
      for (int i = 0; i < count; ++i) {
        if (static_cast<DWORD>(Send(m_hWnd, row.station, CB_GETITEMDATA, static_cast<WPARAM>(i))) == frequency) {
          Send(m_hWnd, row.station, CB_SETCURSEL, static_cast<WPARAM>(i));
          break;
        }
      }
    }
    if (ReadPresetText(k, "pages", text)) ::SetDlgItemText(m_hWnd, row.pages, text);
  }
  // A loop of its own, because the one above skips rows without a preset and their page fields
  // need the input filter too.
  for (int k = 0; k < kRows; ++k) m_pages[k].SubclassDlgItem(kRowIds[k].pages, this);
}

void CMyPropertySheet::ReadTeletextWriteToOrvcfg(CPropertyPage* pPage) {
  TRACE("ReadTeletextWriteToOrvcfg\r\n");
  auto* page = static_cast<Teletext*>(pPage);
  const HWND hwnd = page->m_hWnd;
  // Counts the presets written while k counts the rows. With rows 0, 2 and 4 filled, they become
  // presets 0, 1 and 2, and the closing loop deletes 3 and 4.
  int n = 0;
  for (int k = 0; k < Teletext::kRows; ++k) {
    const Row& row = kRowIds[k];
    char text[201] = "";
    ::GetDlgItemText(hwnd, row.name, text, Teletext::kMaxName + 1);
    if (text[0] == '\0') continue;
    WritePresetText(n, "name", text);
    const auto selected = static_cast<int>(Send(hwnd, row.station, CB_GETCURSEL));
    // The fallback is indexed by the row k, not by n, since InitDlg stored it under the row it was
    // read for.
    const DWORD frequency = selected >= 0 ? static_cast<DWORD>(Send(hwnd, row.station, CB_GETITEMDATA,
                                                                    static_cast<WPARAM>(selected)))
                                          : page->m_dwFrequency[k];
    WriteDword(PresetItem(n, "frequence").c_str(), frequency);
    ::GetDlgItemText(hwnd, row.pages, text, sizeof text);
    WritePresetText(n, "pages", text);
    ++n;
  }
  for (; n < Teletext::kRows; ++n) {
    for (const char* field : {"name", "frequence", "pages"}) {
      CONFIGWRITEITEM(PresetItem(n, field).c_str(), CONFIG_DELETE, nullptr, 0);
    }
  }
}
