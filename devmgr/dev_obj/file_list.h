// CFileList: enumerated files (CRecFile) as a device's scan delivered them. Never stored.
#pragma once

#include "devmgr/dev_obj/lst.h"
#include "devmgr/dev_obj/rec_file.h"

class ORV_API CFileList : public CLst {
  DECLARE_DYNAMIC(CFileList)
public:
  CFileList() = default;

  // The first entry whose full path equals the path exactly (case counts) becomes current and
  // its key is answered; without one the first entry becomes current (-1 for an empty list) and
  // the current key is answered.
  int SETCURRFILE(const char* lpszPath);
  // The entry at the position, or null.
  CRecFile* GetFileAt(int nIndex) const;
};
