/*
 * Gives the pages their localised texts, their access to the configuration store and the
 * conversions between stored values and field texts. Texts are looked up in the INI section named
 * after the current language, which is read anew at each lookup. Store reads fall back to a
 * default and store writes go through WriteItem, which traces failures. The conversions for levels
 * and times come in pairs, one to show a value and one to store it, with checks that correct a
 * field while it is edited.
 */
#include "ucfg/page_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/orvcfg.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"

namespace vexaconf {

namespace {

constexpr const char* kIniFile = "orvcfg.ini";

}  // namespace

// Backslash-n and backslash-t become a blank and a line feed or a tab.
CString Unescape(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // A backslash at the very end is compared with the terminating zero, does not match and is
    // copied as it is, like one before any other letter.
    if (p[0] == '\\' && (p[1] == 'n' || p[1] == 't')) {
      out += ' ';
      out += p[1] == 'n' ? '\n' : '\t';
      ++p;
    } else {
      out += *p;
    }
  }
  return CString(out.c_str());
}

std::string Upper(std::string text) {
  for (char& c : text) {
    // Only the letters a to z change; accented letters stay, whatever the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

CString GetLanguage() {
  char language[256] = "";
  ::GetPrivateProfileString("Locale", "Language", "English", language, sizeof language, kIniFile);
  return CString(language);
}

CString GetLocalText(LPCSTR key, LPCSTR def) {
  char text[256] = "";
  ::GetPrivateProfileString(GetLanguage(), key, def, text, sizeof text, kIniFile);
  return CString(text);
}

void SetLocalText(CWnd* page, int id, LPCSTR key, LPCSTR def) {
  ::SetDlgItemText(page->m_hWnd, id, GetLocalText(key, def));
}

void EnableControls(CWnd* page, std::initializer_list<int> ids, BOOL enable) {
  for (int id : ids) {
    // An id without a control on the page is skipped.
    if (HWND control = ::GetDlgItem(page->m_hWnd, id)) ::EnableWindow(control, enable);
  }
}

void CreateRowSlider(CWnd* page, CSlider& slider, UINT id, int anchor, int label, int min, int max, int step) {
  CRect box, row;
  ::GetWindowRect(::GetDlgItem(page->m_hWnd, anchor), &box);
  ::GetWindowRect(::GetDlgItem(page->m_hWnd, label), &row);
  // GetWindowRect reports screen coordinates, while a child is created in its parent's client
  // coordinates.
  page->ScreenToClient(&box);
  page->ScreenToClient(&row);
  slider.Create(CRect(box.left - 10, row.top - 4, box.left + 122, row.top + 16), page, id);
  slider.SetRange(min, max);
  slider.SetStep(step, CSlider::kTicks);
}

BOOL IsDevicePresent(LPCSTR device) {
  char item[CONFIG_MAX_PATH + 1];
  orv::FormatBounded(item, sizeof item, "\\hardware\\devices\\%s\\id", device);
  DWORD id = 0;
  // The id is cleared again in case a failed read left something in it.
  if (CONFIGREADITEM(item, CONFIG_DWORD, &id, sizeof id) != CONFIG_OK) id = 0;
  return id != 0;
}

void WriteItem(LPCSTR item, WORD type, LPCVOID data, WORD size) {
  const WORD result = CONFIGWRITEITEM(item, type, data, size);
  if (result != CONFIG_OK) TRACE("VEXACONF: writing %s failed (%u)\r\n", item, static_cast<unsigned>(result));
}

void WriteWord(LPCSTR item, WORD value) { WriteItem(item, CONFIG_WORD, &value, sizeof value); }
void WriteDword(LPCSTR item, DWORD value) { WriteItem(item, CONFIG_DWORD, &value, sizeof value); }

WORD ReadWordOrDefault(LPCSTR item, WORD def, bool writeDefault) {
  WORD value = 0;
  // Every result other than CONFIG_OK takes the default, not just a missing item, and with
  // writeDefault the item is then written.
  if (CONFIGREADITEM(item, CONFIG_WORD, &value, sizeof value) == CONFIG_OK) return value;
  if (writeDefault) WriteWord(item, def);
  return def;
}

DWORD ReadDwordOrDefault(LPCSTR item, DWORD def, bool writeDefault) {
  DWORD value = 0;
  if (CONFIGREADITEM(item, CONFIG_DWORD, &value, sizeof value) == CONFIG_OK) return value;
  if (writeDefault) WriteDword(item, def);
  return def;
}

int QualityIndex(WORD quality) { return quality == 1 || quality == 2 ? quality - 1 : 2; }

// Not an exact inverse of QualityIndex: without a selection 0 is stored, and 0 is later shown as
// the third entry.
WORD QualityOfIndex(int index) { return index < 0 ? 0 : static_cast<WORD>(index + 1); }

// Only the low word counts, and the result is rounded down: 0x99999999 has the low word 39321, and
// 3932100 / 65535 is 60.
UINT AudioLevelPercent(DWORD level) { return static_cast<UINT>((static_cast<std::uint32_t>(level & 0xFFFF) * 100u) / 65535u); }

DWORD AudioLevelOfText(LPCSTR text) {
  const double value = DecimalValue(text);
  // Outside the 32-bit range the field holds no meaningful level; it counts as 0.
  const std::int32_t p = std::fabs(value) < 2147483647.0 ? static_cast<std::int32_t>(value) : 0;
  // In 64 bits, so that pasted large values wrap instead of overflowing, as 32-bit code did.
  const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  const std::int32_t product = wrap(static_cast<std::int64_t>(p) * 65535);
  const std::int32_t q = product / 100, r = product % 100;
  // The remainder lifts the level enough to survive the rounding down in AudioLevelPercent. For
  // 50, product is 3276750, q is 32767, r is 50 and l is 32767 + 327 = 33094, shown as 50 again; q
  // alone would show 49.
  const std::int32_t l = q + wrap(static_cast<std::int64_t>(r) * 65535) / 10000;
  const auto bits = static_cast<std::uint32_t>(l);
  // For a level that fits 16 bits this repeats it in both words: 0x8146 becomes 0x81468146.
  return bits ^ (bits << 16);
}

CString SpinAudioLevel(LPCSTR text, bool up) {
  // The clamp comes before the cast because a double too large for a long has no defined
  // conversion.
  const long whole = static_cast<long>(std::clamp(DecimalValue(text), -1e9, 1e9));
  // The result stays within 1 to 100 on a spin: 100 stays 100 going up, 150 drops to 100, and
  // anything below 2 gives 1 going down.
  const long value = up ? (whole >= 100 ? 100 : whole + 1) : (whole < 2 ? 1 : whole - 1);
  return CString(std::to_string(value).c_str());
}

CString CheckedAudioLevel(LPCSTR text) {
  unsigned long value = 0;
  bool digits = *text != '\0';
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') {
      digits = false;
      break;
    }
    // Once above 100 the value stops growing, at 1009 at most, so a long row of digits cannot
    // overflow. The loop still runs on to find a character that is no digit.
    if (value <= 100) value = value * 10 + static_cast<unsigned long>(*p - '0');
  }
  // An empty text, "0" and "12a" all become "1", while "250" becomes "100" below.
  if (!digits || value == 0) return std::strcmp(text, "1") == 0 ? CString() : CString("1");
  if (value > 100) return std::strcmp(text, "100") == 0 ? CString() : CString("100");
  return CString();
}

std::string FormatSignificant(double value, int digits) {
  char buffer[64];
  // Printing in exponent form first rounds to the wanted digits, so the exponent already includes
  // a carry: 9.99999999 with 7 digits gives 1.000000e+01.
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  // The exponent decides between the fixed and the exponent form, as _gcvt does.
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  std::string out;
  // With 7 digits, 0.05 has exponent -2 and comes out as "5.e-02".
  if (exponent < -1 || exponent >= digits) {
    std::string mantissa(buffer, std::strchr(buffer, 'e'));
    while (mantissa.find('.') != std::string::npos && mantissa.back() == '0') mantissa.pop_back();
    std::snprintf(buffer, sizeof buffer, "e%+03d", exponent);
    return mantissa + buffer;
  }
  // The digits before the point are taken off the precision: 20 has exponent 1, so 7 digits leave
  // 5 decimals, "20.00000", which is cut to "20." below.
  std::snprintf(buffer, sizeof buffer, "%.*f", std::max(digits - 1 - exponent, 0), value);
  out = buffer;
  // The point must be there before zeros are removed, as it stops the removal; without it 1234560
  // would lose its last digit.
  if (out.find('.') == std::string::npos) out += '.';
  while (out.back() == '0') out.pop_back();
  return out;
}

double DecimalValue(LPCSTR text) { return std::atof(text); }

CString RecordTimeText(WORD duration) { return CString(FormatSignificant(duration / 10.0, 7).c_str()); }

CString CheckedRecordTime(LPCSTR text) {
  // The limit is 6553.5 seconds, the most tenths a WORD holds: 6553.5 stays, 7000 is replaced by
  // "6553".
  if (10.0 * DecimalValue(text) > 65535.0) return CString("6553");
  return CString();
}

WORD DurationOfText(LPCSTR text) {
  // Parts of a tenth are dropped, so 12.34 is stored as 123.
  const double tenths = std::trunc(10.0 * DecimalValue(text));
  // Pasted text is not filtered: a negative or too large value is held to what a word keeps.
  if (!(tenths > 0)) return 0;
  if (tenths > 65535.0) return 65535;
  return static_cast<WORD>(tenths);
}

int LocalMessageBox(LPCSTR textKey, LPCSTR captionKey, UINT style) {
  char text[1024] = "", caption[1024] = "";
  const CString language = GetLanguage();
  ::GetPrivateProfileString(language, textKey, textKey, text, sizeof text, kIniFile);
  ::GetPrivateProfileString(language, captionKey, captionKey, caption, sizeof caption, kIniFile);
  // The escapes are resolved after the lookup, since an INI value lies on a single line and cannot
  // hold a real line feed.
  return ::MessageBox(HWND(), Unescape(text), Unescape(caption), style);
}

}  // namespace vexaconf
