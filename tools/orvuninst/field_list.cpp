/*
 * Splitting runs in two passes: whitespace outside quotes is removed first, unless a flag keeps
 * it, then one walk over the rest cuts at separators and drops the quote marks. Flags and
 * separators are fixed at construction, so a later Split replaces the fields under the same rules.
 * The keyword lookup holds such a splitter with the comma as separator and escapes off, and scans
 * its words in order.
 */
#include "tools/orvuninst/field_list.h"

#include <cstring>

#include "tools/orvuninst/ascii_text.h"

namespace {

constexpr char kDefaultSeparators[] = ",:=";

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

CFieldList::CFieldList(LPCSTR separators) : separators_(separators ? separators : "") {
  if (separators_.empty()) separators_ = kDefaultSeparators;
}

CFieldList::CFieldList(LPCSTR separators, LPCSTR text, UINT flags) : CFieldList(separators) {
  flags_ = flags;
  Split(text);
}

bool CFieldList::IsSeparator(char c) const { return c != '\0' && separators_.find(c) != std::string::npos; }

std::string CFieldList::WithoutWhitespace(const std::string& text) const {
  // When a space is itself a separator, a run of whitespace shrinks to its first character instead
  // of vanishing: "a  b" becomes "a b" and still splits in two, while with "," it becomes "ab".
  const bool keep_one = separators_.find(' ') != std::string::npos;
  std::string kept;
  bool in_double = false;
  bool in_single = false;
  bool after_text = false;  // the character before was not whitespace
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // An escaped pair is copied whole, so that an escaped blank survives and an escaped quote does
    // not switch the quote state.
    if (c == '\\' && i + 1 < text.size()) {
      kept += c;
      kept += text[++i];
      after_text = true;
      continue;
    }
    if (c == '"' && !in_single) in_double = !in_double;
    if (c == '\'' && !in_double) in_single = !in_single;
    if (IsWhitespace(c) && !in_double && !in_single) {
      if (keep_one && after_text) kept += c;
      after_text = false;
      continue;
    }
    kept += c;
    after_text = !IsWhitespace(c);
  }
  return kept;
}

int CFieldList::Split(LPCSTR text) {
  fields_.clear();
  if (text == nullptr) return 0;
  std::string source = text;
  if ((flags_ & kKeepWhitespace) == 0) {
    source = WithoutWhitespace(source);
    if (source.empty()) return 0;
  }
  const bool escapes = (flags_ & kNoEscapes) == 0;
  std::string field;
  bool in_double = false;
  bool in_single = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    const bool outside = !in_double && !in_single;
    if (c == '"' && !in_single) {
      in_double = !in_double;
    } else if (c == '\'' && !in_double) {
      in_single = !in_single;
    } else if (outside && IsSeparator(c)) {
      fields_.push_back(std::move(field));
      field.clear();
    } else if (outside && escapes && c == '\\' && i + 1 < source.size()) {
      const char next = source[++i];
      field += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    } else {
      field += c;
    }
  }
  // What follows the last separator is a field even when empty: "a," gives "a" and "".
  fields_.push_back(std::move(field));
  return Count();
}

LPCSTR CFieldList::FieldAt(int index, LPCSTR def) const {
  if (index < 0 || index >= Count()) return def;
  return fields_[static_cast<std::size_t>(index)].c_str();
}

CKeywordTable::CKeywordTable(LPCSTR words, const LONG* values) : words_(",", words, CFieldList::kNoEscapes) {
  // The caller's array must hold at least as many values as the list has words, since that many
  // are read.
  if (values != nullptr) values_.assign(values, values + words_.Count());
}

LONG CKeywordTable::Lookup(LPCSTR word) const {
  if (word == nullptr) return -1;
  for (int i = 0; i < words_.Count(); ++i) {
    if (orv::uninst::EqualsNoCase(words_.FieldAt(i), word)) return values_.empty() ? i : values_[static_cast<std::size_t>(i)];
  }
  return -1;
}
