// How the shell makes the modules of a module library. Besides its init entry at ordinal 2 a
// module library exports one entry under its module class's constructor name ("CTv::CTv" at
// ordinal 41, "CCd::CCd", "CRadio::CRadio", "CPhone::CPhone", "Cvt::Cvt",
// "CInternet::CInternet"): a factory that constructs the module on the shared heap with the
// constructor's arguments. The shell deletes what it makes.
#pragma once

#include "common/mediamdl/mediamdl.h"

// The init entry: registers the library's classes; the result is not looked at.
using MDLINITPROC = int (*)();
// (index, device manager, module manager, priority key)
using MDLFACTORYPROC = CMediaMdl* (*)(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr,
                                      const char* pszPrioKey);
// The CD library's class serves the CD player (mode 1) and the file player (mode 0).
using CDFACTORYPROC = CMediaMdl* (*)(short nMode, WORD nIndex, CDevMgr* pDevMgr,
                                     CModulMgrBase* pModulMgr, const char* pszPrioKey);

inline constexpr WORD ORD_MDL_INIT = 2;
inline constexpr WORD ORD_TV_FACTORY = 41;
