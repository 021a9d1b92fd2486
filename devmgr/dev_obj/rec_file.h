// CRecFile: an enumerated file (a recording, a file of a data disc, an answering-machine
// message) with the QXENUM record its driver filled. The record is owned (from AllocRecord) and
// freed by the destructor.
#pragma once

#include "devmgr/dev_obj/lst_item.h"
#include "devmgr/qxrecords.h"

class ORV_API CRecFile : public CLstItem {
  DECLARE_DYNAMIC(CRecFile)
public:
  CRecFile() = default;
  // Takes the record over (it may be null).
  explicit CRecFile(QXENUM* lpEnum);
  ~CRecFile() override;
  CRecFile(const CRecFile&) = delete;
  CRecFile& operator=(const CRecFile&) = delete;

  // Replaces the record pointer. The old record is not freed: the caller takes it back (passing
  // the record GETENUM answered, after changing it, is the usual call).
  void SETENUM(QXENUM* lpEnum) { m_lpEnum = lpEnum; }
  QXENUM* GETENUM() const { return m_lpEnum; }

private:
  QXENUM* m_lpEnum = nullptr;
};
