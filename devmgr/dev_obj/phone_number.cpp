/*
 * Holds both texts as its own strings. Either setter replaces one of them and answers 0 in every
 * case.
 */
#include "devmgr/dev_obj/phone_number.h"

IMPLEMENT_DYNAMIC(CPhoneNumber, CLstItem)

CPhoneNumber::CPhoneNumber(const char* lpszName, const char* lpszNumber)
    : m_strName(lpszName), m_strNumber(lpszNumber) {}

int CPhoneNumber::SETNAME(const char* lpszName) {
  m_strName = lpszName;
  return 0;
}

int CPhoneNumber::SETNUMBER(const char* lpszNumber) {
  m_strNumber = lpszNumber;
  return 0;
}
