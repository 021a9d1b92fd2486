// CPhoneList: the phone book, bound to a configuration key. The constructor loads it and makes
// the first entry current; the destructor stores the entries that have both a name and a number
// and deletes them.
#pragma once

#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/phone_number.h"

class ORV_API CPhoneList : public CLst {
  DECLARE_DYNAMIC(CPhoneList)
public:
  explicit CPhoneList(const char* lpszKey);
  ~CPhoneList() override;

  // The entry at the position, or null.
  CPhoneNumber* GetNumberAt(int nIndex) const;
  const char* GetKey() const { return m_strKey; }

private:
  void Load();
  void Save() const;

  CString m_strKey;
};
