// CDevDataCD: the file enumerator (device key enumfile, filed as "cd_data"). It lists the files
// of a directory of a data disc or of the recording directory; the files themselves are played
// by other devices. It records nothing and shows no picture.
#pragma once

#include "devmgr/dev_obj/file_list.h"
#include "devmgr/device/all_cd_device.h"
#include "platform/classlib/geometry.h"

class ORV_API CDevDataCD : public CDevAllCD {
  DECLARE_DYNAMIC(CDevDataCD)
public:
  CDevDataCD(const char* lpszDriverFile, CDevMgr* pDevMgr);

  // ---- slot overrides
  // 0, nothing done.
  WORD Record(const char* lpszFile) override;
  // FALSE.
  BOOL ISRECORDING() override;

  // The files of the directory, each a new CRecFile added to the list (the file scan).
  WORD Scan(CFileList* pList, char* lpszPath);
  // 0, nothing done.
  WORD SetVideoRect(CRect* pRect, HWND hParent, HWND hPlacement);
  // 1, without asking the driver.
  int GETVIDEOPARMS();
};
