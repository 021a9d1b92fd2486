// The TV module library's entries: its initialisation at ordinal 2, which makes the library known
// to the class library as an extension library, and the module's maker under the constructor's
// name at ordinal 41.
#include <memory>

#include "common/mediamdl/mdl_factory.h"
#include "platform/classlib/dynlink.h"
#include "platform/kernel/module_definition.h"
#include "tv/tvmdl/tv.h"
#include "tv/tvpanels/tvcolour.h"
#include "tv/tvpanels/tvsound.h"
#include "tv/tvscan/tvscan.h"
#include "tv/tvsimple/tvsimple.h"
#include "tv/tvwin/tvwinact.h"
#include "tv/tvwin/tvwnd.h"

namespace {

HINSTANCE g_instance;
std::unique_ptr<CDynLinkLibrary> g_library;

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g_instance = instance;
  return 1;
}

int Wep(int) {
  g_library.reset();
  g_instance = HINSTANCE();
  return 1;
}

CDynLinkLibrary* WINAPI INITTV_MDLDLL() {
  if (!g_library) {
    g_library = std::make_unique<CDynLinkLibrary>(g_instance, g_instance);
    for (CRuntimeClass* runtimeClass :
         {RUNTIME_CLASS(CTv), RUNTIME_CLASS(CTvSimpleActor), RUNTIME_CLASS(CTvScanActor), RUNTIME_CLASS(CTvSoundActor),
          RUNTIME_CLASS(CTvColourActor), RUNTIME_CLASS(CTvSimpleWindowActor), RUNTIME_CLASS(CTvWinActor)}) {
      g_library->AddClass(runtimeClass);
    }
  }
  return g_library.get();
}

CMediaMdl* MakeTv(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* pszPrioKey) {
  return new CTv(nIndex, pDevMgr, pModulMgr, pszPrioKey);
}

}  // namespace

HINSTANCE TvLibraryInstance() { return g_instance; }

ORV_LIBRARY(ORVTV, LibMain, Wep, ORV_EXPORT(ORD_MDL_INIT, "INITTV_MDLDLL", INITTV_MDLDLL),
            ORV_EXPORT(ORD_TV_FACTORY, "CTV::CTV", MakeTv));
