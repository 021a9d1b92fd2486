/*
 * Frees whatever record it holds last, which SETENUM may have exchanged.
 */
#include "devmgr/dev_obj/rec_file.h"

#include "devmgr/dev_obj/record_memory.h"

IMPLEMENT_DYNAMIC(CRecFile, CLstItem)

CRecFile::CRecFile(QXENUM* lpEnum) : m_lpEnum(lpEnum) {}

CRecFile::~CRecFile() { FreeRecord(m_lpEnum); }
