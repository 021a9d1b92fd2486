// CFieldList: a text cut into fields at separator characters, with double and single quotes
// that group, backslash escapes and the whitespace rule of the de-installer's lists.
// CKeywordTable: words of a comma-separated list mapped to numbers.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

class CFieldList {
public:
  enum : UINT {
    kNoEscapes = 1,     // a backslash is an ordinary character
    kKeepWhitespace = 2,  // no whitespace is removed; an empty text is one empty field
  };

  // No separators (or an empty string) stand for ",", ":" and "=".
  explicit CFieldList(LPCSTR separators);
  CFieldList(LPCSTR separators, LPCSTR text, UINT flags = 0);

  // Replaces the fields by those of `text`; answers their count. No text, or one that is empty
  // once whitespace is removed, gives no fields.
  int Split(LPCSTR text);
  // The field, or `def` when there is no field `index`.
  LPCSTR FieldAt(int index, LPCSTR def = nullptr) const;
  int Count() const { return static_cast<int>(fields_.size()); }

private:
  bool IsSeparator(char c) const;
  std::string WithoutWhitespace(const std::string& text) const;

  std::string separators_;
  UINT flags_ = 0;
  std::vector<std::string> fields_;
};

class CKeywordTable {
public:
  // `values` holds one value per word, or is null: then a word's value is its index.
  explicit CKeywordTable(LPCSTR words, const LONG* values = nullptr);
  // The value of the first word equal to `word` in any case, or -1.
  LONG Lookup(LPCSTR word) const;

private:
  CFieldList words_;
  std::vector<LONG> values_;
};
