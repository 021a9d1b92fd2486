// What the configuration pages share: the localised texts, the presence test of a device, store
// reads that write their default when the item is missing, the recording settings group's
// encodings and the localised message box.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/classlib/afxwin.h"
#include "ucfg/controls/slider.h"

namespace vexaconf {

// The text of `key` in the language section of orvcfg.ini (Locale/Language, default
// "English"), `def` when missing; at most 255 characters.
CString GetLocalText(LPCSTR key, LPCSTR def);
// The value of Language in section Locale of orvcfg.ini.
CString GetLanguage();
// The text of `key` (default `def`) on control `id` of `page`.
void SetLocalText(CWnd* page, int id, LPCSTR key, LPCSTR def);
// The controls' enabled state, all alike.
void EnableControls(CWnd* page, std::initializer_list<int> ids, BOOL enable);

// A slider with ticks on the row of control `label`: from the left edge of control `anchor` − 10
// to that edge + 122, from the label's top − 4 to its top + 16.
void CreateRowSlider(CWnd* page, CSlider& slider, UINT id, int anchor, int label, int min, int max, int step);

// Whether \hardware\devices\<device>\id is other than 0 (a missing item counts as 0).
BOOL IsDevicePresent(LPCSTR device);

// Store writes whose failure is traced, the user sees nothing.
void WriteItem(LPCSTR item, WORD type, LPCVOID data, WORD size);
void WriteWord(LPCSTR item, WORD value);
void WriteDword(LPCSTR item, DWORD value);

// The stored value, or `def` when the item is missing, in which case `def` is written at once
// when `writeDefault` says so.
WORD ReadWordOrDefault(LPCSTR item, WORD def, bool writeDefault = true);
DWORD ReadDwordOrDefault(LPCSTR item, DWORD def, bool writeDefault = true);

// ---- the recording settings group (\hardware\devices\<device>\recording\...)

inline constexpr WORD kDefaultQuality = 3;
inline constexpr DWORD kDefaultAudioLevel = 0x99999999;
inline constexpr WORD kDefaultDuration = 200;

// The list entry for a stored quality (a value other than 1 or 2 selects the third), and the
// value for a list entry (none selected: 0).
int QualityIndex(WORD quality);
WORD QualityOfIndex(int index);

// The per cent shown for a stored level, and the level stored for the field's text.
UINT AudioLevelPercent(DWORD level);
DWORD AudioLevelOfText(LPCSTR text);
// The level field's text after a spin line up (up) or line down.
CString SpinAudioLevel(LPCSTR text, bool up);
// The text the level field must take after its text changed, or empty when it stays.
CString CheckedAudioLevel(LPCSTR text);

// The record time shown for a stored duration (tenths of a second): "20." for 200.
CString RecordTimeText(WORD duration);
// The text the record-time field must take after a change, or empty when it stays.
CString CheckedRecordTime(LPCSTR text);
// The duration stored for the field's text, clamped to 0 to 65535.
WORD DurationOfText(LPCSTR text);

// A number of `digits` significant digits, trailing zeros of the fraction removed and the
// decimal point kept, as the C library's _gcvt writes it: 20 -> "20.", 20.5 -> "20.5".
std::string FormatSignificant(double value, int digits);
// The decimal value of a text as atof reads it (leading digits and one decimal point).
double DecimalValue(LPCSTR text);

// The text with a to z turned into upper case.
std::string Upper(std::string text);

// The text with backslash-n and backslash-t turned into a blank and a line feed or a tab.
CString Unescape(const char* text);

// A message box without owner, both texts looked up (each key its own default), \n and \t
// turned into a blank and a line feed or tab.
int LocalMessageBox(LPCSTR textKey, LPCSTR captionKey, UINT style);

}  // namespace vexaconf
