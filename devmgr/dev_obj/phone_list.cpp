/*
 * Fills the list from the stored phone book on construction and writes the whole list back on
 * destruction.
 */
#include "devmgr/dev_obj/phone_list.h"

#include <vector>

#include "devmgr/devcfg/phone_entries.h"

IMPLEMENT_DYNAMIC(CPhoneList, CLst)

CPhoneList::CPhoneList(const char* lpszKey) : m_strKey(lpszKey) { Load(); }

// Saving has to happen here: the base destructor, which runs next, deletes the items.
CPhoneList::~CPhoneList() { Save(); }

CPhoneNumber* CPhoneList::GetNumberAt(int nIndex) const {
  return static_cast<CPhoneNumber*>(GetItemAt(nIndex));
}

void CPhoneList::Load() {
  for (const orv::devcfg::PhoneEntry& entry : orv::devcfg::LoadPhoneBook(m_strKey)) {
    auto* number = new CPhoneNumber(entry.name, entry.number);
    // A refused item still belongs to this function.
    if (ADDITEM(number) == kNoKey) delete number;
  }
  if (GetSize() > 0) SETCURRITEM(GETKEY(0));
}

void CPhoneList::Save() const {
  std::vector<orv::devcfg::PhoneEntry> entries;
  entries.reserve(static_cast<std::size_t>(GetSize()));
  for (int i = 0; i < GetSize(); ++i) {
    const CPhoneNumber* number = GetNumberAt(i);
    entries.push_back({number->GETNAME(), number->GETNUMBER()});
  }
  orv::devcfg::SavePhoneBook(m_strKey, entries);
}
