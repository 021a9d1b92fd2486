// CString: a text of Windows-1252 bytes with value semantics.
#pragma once

#include <compare>
#include <string>

#include "platform/kernel/wintypes.h"

class ORV_API CString {
public:
  CString() = default;
  CString(LPCSTR text);  // nullptr gives an empty string
  CString(LPCSTR text, int length);
  CString(char ch, int repeat = 1);

  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }

  // An index outside the string is a programming error: GetAt answers '\0', SetAt does nothing.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);

  operator LPCSTR() const { return text_.c_str(); }

  CString& operator=(LPCSTR text);
  CString& operator=(char ch);
  CString& operator+=(const CString& text);
  CString& operator+=(LPCSTR text);
  CString& operator+=(char ch);

  friend ORV_API CString operator+(const CString& a, const CString& b);
  friend ORV_API CString operator+(const CString& a, LPCSTR b);
  friend ORV_API CString operator+(LPCSTR a, const CString& b);
  friend ORV_API CString operator+(const CString& a, char b);
  friend ORV_API CString operator+(char a, const CString& b);

  // Byte comparisons (unsigned, as strcmp compares).
  friend bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
  friend bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
    return a.Compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CString& a, LPCSTR b) { return a.Compare(b) <=> 0; }

  // -1, 0 or 1. Compare goes by bytes; CompareNoCase by lstrcmpi's collation.
  int Compare(LPCSTR other) const;
  int CompareNoCase(LPCSTR other) const;

  // Counts and positions are clamped to the string.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // The index of the first (last) match, or -1.
  int Find(char ch) const;
  int Find(LPCSTR sub) const;
  int ReverseFind(char ch) const;

  void MakeUpper();
  void MakeLower();
  // Removes spaces, tabs, CR, LF, VT and FF.
  void TrimLeft();
  void TrimRight();

  // Room for at least minLength characters and a NUL; ReleaseBuffer ends the string at its
  // first NUL (newLength -1) or at newLength.
  LPSTR GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);
  LPSTR GetBufferSetLength(int newLength);

private:
  std::string text_;
};
