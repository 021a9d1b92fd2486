// CPhoneNumber: an entry of the phone book, a name and a telephone number.
#pragma once

#include "devmgr/dev_obj/lst_item.h"

class ORV_API CPhoneNumber : public CLstItem {
  DECLARE_DYNAMIC(CPhoneNumber)
public:
  CPhoneNumber() = default;
  CPhoneNumber(const char* lpszName, const char* lpszNumber);

  int SETNAME(const char* lpszName);
  const char* GETNAME() const { return m_strName; }
  int SETNUMBER(const char* lpszNumber);
  const char* GETNUMBER() const { return m_strNumber; }

private:
  CString m_strName;
  CString m_strNumber;
};
