/*
 * Implements the string class on top of a std::string, with null pointers taken as empty text and
 * out-of-range numbers clamped or ignored. The concatenation operators build on the constructors
 * and +=, and the substring methods all end in the two-argument Mid, which does the clamping.
 * Direct writing follows an order: GetBuffer, then the caller's writes, then ReleaseBuffer to
 * settle the length.
 */
#include "platform/classlib/cstring.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"

namespace {

constexpr std::string_view kWhitespace = " \t\r\n\v\f";

int Sign(int value) { return (value > 0) - (value < 0); }

// A std::string_view must not be built from a null pointer, so null is turned into an empty view
// here for the methods that take text.
std::string_view View(LPCSTR text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

CString::CString(LPCSTR text) : text_(View(text)) {}

CString::CString(LPCSTR text, int length) {
  // Copies exactly length bytes, NULs included, so the caller must supply that many. A zero or
  // negative length gives an empty string.
  if (text != nullptr && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<std::size_t>(repeat), ch);
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return '\0';
  return text_[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index < 0 || index >= GetLength()) return;
  text_[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator=(LPCSTR text) {
  text_.assign(View(text));
  return *this;
}

CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  text_ += text.text_;
  return *this;
}

CString& CString::operator+=(LPCSTR text) {
  text_ += View(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, LPCSTR b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(LPCSTR a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, char b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(char a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

int CString::Compare(LPCSTR other) const {
  // std::string compares through char_traits<char>, which orders bytes as unsigned.
  return Sign(std::string_view(text_).compare(View(other)));
}

// Null compares as the empty string.
int CString::CompareNoCase(LPCSTR other) const {
  return Sign(lstrcmpi(text_.c_str(), other != nullptr ? other : ""));
}

// The length is more than enough as a count; the other Mid cuts it. For "hello", Mid(2) becomes
// Mid(2, 5) and the count drops to 3, giving "llo".
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int length = GetLength();
  // The start is clamped first so that length - first cannot be negative, which std::clamp needs
  // for its upper bound. On "hello", Mid(4, 3) keeps first 4 and cuts count to 1.
  first = std::clamp(first, 0, length);
  count = std::clamp(count, 0, length - first);
  return CString(text_.data() + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  // The start is worked out from the clamped count: Right(2) of "hello" becomes Mid(3, 2), "lo".
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

int CString::Find(char ch) const {
  std::size_t at = text_.find(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR sub) const {
  // An empty or null sub matches at index 0.
  std::size_t at = text_.find(View(sub));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
  std::size_t at = text_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() { AnsiUpper(text_.data()); }

void CString::MakeLower() { AnsiLower(text_.data()); }

void CString::TrimLeft() {
  std::size_t first = text_.find_first_not_of(kWhitespace);
  // Text of nothing but whitespace has no first character to keep, so all of it is erased.
  text_.erase(0, first == std::string::npos ? text_.size() : first);
}

void CString::TrimRight() {
  std::size_t last = text_.find_last_not_of(kWhitespace);
  // For "ab" and two spaces, last is 1 and erasing starts at 2.
  text_.erase(last == std::string::npos ? 0 : last + 1);
}

LPSTR CString::GetBuffer(int minLength) {
  // std::string keeps a NUL after its last character, so resizing to minLength leaves room for
  // minLength characters and the terminator.
  if (minLength > GetLength()) text_.resize(static_cast<std::size_t>(minLength));
  return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
  std::size_t length;
  if (newLength < 0) {
    // After GetBuffer(10), a caller that wrote "hello" and a NUL gets length 5 here.
    length = std::strlen(text_.c_str());
  } else {
    // An explicit length can shorten the text but not extend it past the buffer.
    length = std::min(static_cast<std::size_t>(newLength), text_.size());
  }
  text_.resize(length);
}

LPSTR CString::GetBufferSetLength(int newLength) {
  // Unlike GetBuffer, this also shortens, and a negative length counts as 0. Added characters are
  // NULs.
  text_.resize(static_cast<std::size_t>(std::max(newLength, 0)));
  return text_.data();
}
