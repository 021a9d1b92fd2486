// Helpers for the list elements' tests: filling a list and reading back its entries.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "orvactor/element/list.h"

namespace orv::listview {

// Appends the texts with the keys first, first + 1, ...
inline void Fill(CActorList* list, std::initializer_list<const char*> texts, int first = 10) {
  int key = first;
  for (const char* text : texts) list->ADDITEM(text, key++);
}

// The texts in display order.
inline std::vector<std::string> Texts(const CActorList* list) {
  std::vector<std::string> texts;
  for (POSITION pos = list->m_items.GetHeadPosition(); pos != nullptr; pos = list->Next(pos)) {
    texts.emplace_back(list->ItemAt(pos)->m_text);
  }
  return texts;
}

// The keys in display order.
inline std::vector<int> Keys(const CActorList* list) {
  std::vector<int> keys;
  for (POSITION pos = list->m_items.GetHeadPosition(); pos != nullptr; pos = list->Next(pos)) {
    keys.push_back(list->ItemAt(pos)->m_key);
  }
  return keys;
}

// The text at the position, "" for none.
inline std::string TextAt(const CActorList* list, POSITION pos) {
  return pos != nullptr ? std::string(list->ItemAt(pos)->m_text) : std::string();
}

// A list event's value: the key acted on and the second key.
inline DWORD Pair(int lo, int hi) { return CActorList::KeyPair(lo, hi); }

}  // namespace orv::listview
