// CRecCfg: the recording directory, the running file numbers of recordings and the one list of
// recordings under \users\default\orv\recording, which the file player shows. Each entry is a
// node named by its number ("1", "2", ...) holding rectype, station, rectime and file; the
// first number without a file ends the numbering CountEntries sees, while the listing
// operations visit every child of the recording node.
//
// File names are the directory, "OV", the six-digit number and the caller's extension, in upper
// case as DOS names are; MakeFileName answers them without the extension.
#pragma once

#include "platform/classlib/afx.h"

class ORV_API CRecCfg {
public:
  // An empty record; the next free entry counted; the directory read (and stored when missing).
  CRecCfg();
  ~CRecCfg();

  void SetRecType(LPCSTR text) { m_strRecType = text; }
  void SetStation(LPCSTR text) { m_strStation = text; }
  void SetFile(LPCSTR text) { m_strFile = text; }
  void SetRecTime(WORD seconds) { m_wRecTime = seconds; }

  // Stores the directory as `path`; 0, or 1 when the store refuses.
  WORD SetPath(LPCSTR dir);
  // The directory with its '\'. When `path` was missing or empty the working directory becomes
  // the directory and is stored; the answer is null that time.
  LPCSTR GetPath();
  // The next free file name without the extension; the number after it is stored. Empty when
  // every number is taken.
  LPCSTR MakeFileName(LPCSTR ext);
  // Writes the record as the next free entry and counts again.
  void AddEntry();
  WORD UpdateEntry();
  // Loads the entry whose file is exactly this name (with case): 0; 2 when none; 1 when one of
  // its values is missing.
  WORD ReadConfig(LPCSTR file);
  WORD LoadEntry(WORD n) { return ReadEntry(n); }
  // Deletes the entry's four values: 0; 1 when it has no file.
  WORD DeleteEntry(WORD n);
  WORD DeleteCurrent() { return DeleteEntry(m_nCurEntry); }
  WORD DeleteAll();
  // Deletes every entry whose file no longer exists.
  WORD RemoveMissing();
  // The first entry number from 1 up without a file; kept as the next free entry.
  WORD CountEntries();
  // Reads entry n into the record, stopping at the first missing value: 0 when all four were
  // read, else 1.
  WORD ReadEntry(WORD n);
  WORD WriteEntry(WORD n);

  CString m_strRecType;
  CString m_strStation;
  CString m_strFile;
  CString m_strPath;
  WORD m_wRecTime = 0;
  WORD m_nNextEntry = 0;
  WORD m_nCurEntry = 0;
};
