// The driver descriptor a driver's enable entry fills in. Field order as drivers know it; pointers
// are native, so the size a driver reports is sizeof(QXDESC) plus its function table.
#pragma once

#include "devmgr/qxdevclass.h"
#include "platform/kernel/wintypes.h"

struct QXDEVICE;
using QXPROC = DWORD (*)();

struct QXDESC {
  WORD nSize;
  WORD nExtraSize;
  DWORD dwHardwareID;
  WORD wDevClass;       // QXDEVTYPE
  WORD wVersion;
  char szDevName[64];   // compared case-sensitively to find the device that holds a resource
  char szManufactur[64];
  BYTE reserved[64];
  WORD wUnit;
  WORD nDevSize;        // the size of the device record the device manager allocates
  WORD nFunctions;
  WORD* lpFunctionIds;
  QXPROC* lpFunctions;
};
