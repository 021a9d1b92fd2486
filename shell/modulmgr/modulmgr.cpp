/*
 * Builds the set of media modules from the configuration, the devices and the loaded libraries,
 * then passes commands down to them and notifications up from them. Commands name a module by
 * index, which Module() resolves to an object; m_pCurrent remembers the module last shown or
 * activated and receives the keys. Notifications enter through CallbackShell, which arranges
 * previews, broadcasts to the modules or holds a code back, and hands the remaining ones to the
 * view. SwitchOn and CallbackShell work as a pair: an OV_ACTORSHOW that arrives while On runs is
 * kept and replayed afterwards.
 */
#include "shell/modulmgr/modulmgr.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/mediamdl/mdl_factory.h"
#include "common/reccfg/reccfg.h"
#include "config/orvcfg.h"
#include "devmgr/devmgr/devmgr.h"
#include "platform/classlib/afxwin.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "shell/mediavw/mediavw.h"
#include "shell/modulmgr/module_libraries.h"

// Does not own the module. FullScreen sets it and FrameScreen reads it; SwitchOff clears it for
// its own module, and the destructor clears it because the modules are deleted there.
CMediaMdl* CModulMgr::s_pForcedPreview = nullptr;

namespace {

// Also the answer for a known module in the wrong state: SwitchOff on one that is off, Hide on one
// that is not shown.
constexpr WORD kUnknown = 2;
constexpr WORD kNoModule = 0xFFFF;

BOOL Exists(const std::string& key) {
  DWORD info = 0;
  return CONFIGREADITEM(key.c_str(), CONFIG_QUERY, &info, sizeof info) == CONFIG_OK;
}

// GetModuleHandle finds only libraries already loaded into the process, so they must be loaded
// before the manager is constructed. A missing library or export gives null, and the caller makes
// no module. Proc must match the export's signature, since the cast checks nothing.
template <class Proc>
Proc Factory(int library) {
  const orv::shell::ModuleLibrary& entry = orv::shell::kModuleLibraries[static_cast<std::size_t>(library)];
  HMODULE module = GetModuleHandle(entry.file);
  if (!module) return nullptr;
  return reinterpret_cast<Proc>(GetProcAddress(module, entry.factory));
}

// The internet module needs its program: the configured browser, or the user configuration
// program standing in for it, as an existing file that can be read.
BOOL InternetProgramFound() {
  const char* key = "\\users\\default\\orv\\internet\\settings\\path";
  DWORD info = 0;
  if (CONFIGREADITEM(key, CONFIG_QUERY, &info, sizeof info) != CONFIG_OK) return FALSE;
  // The low word of the query result is taken as the text length; one more byte leaves room for
  // the terminator, so 20 characters need 21 bytes.
  std::vector<char> path(LOWORD(info) + 1u, '\0');
  CONFIGREADITEM(key, CONFIG_STRING, path.data(), static_cast<WORD>(path.size()));
  std::string program = path.data();
  if (program.empty()) {
    WORD deactivate = 0;
    CONFIGREADITEM("\\users\\default\\orv\\internet\\settings\\deactivate", CONFIG_WORD, &deactivate, sizeof deactivate);
    char orv_path[260] = "";
    GetPrivateProfileString("Misc", "ORVPath", "", orv_path, sizeof orv_path, "orvcfg.ini");
    // The fallback applies only when the path entry exists but is empty; a missing entry has
    // already answered FALSE. With ORVPath at C:\ORV the program becomes C:\ORV\vexaconf.exe.
    if (deactivate == 0 && orv_path[0] != '\0') program = std::string(orv_path) + "\\vexaconf.exe";
  }
  if (program.empty()) return FALSE;
  // The short form of a DOS path here is the path itself: it must name a readable file.
  auto resolved = orv::dos::Current().Resolve(program);
  if (!resolved || !resolved->exists || !std::filesystem::is_regular_file(resolved->host)) return FALSE;
  // Opening the file tests read access, which its existence alone does not show.
  std::ifstream readable(resolved->host, std::ios::binary);
  return readable.good();
}

}  // namespace

CModulMgr::CModulMgr(CDevMgr* pDevMgr, COrvshellView* pView) : m_pDevMgr(pDevMgr), m_pView(pView) {
  CRecCfg().RemoveMissing();
  // Needs m_pDevMgr to be set, because each row is checked against the device manager. The window
  // and launch-bar flag can be given out only after this, once the map is filled.
  CreateModules();
  HWND shell = pView != nullptr ? pView->m_hWnd : HWND();
  BOOL launch_bar = pView != nullptr ? pView->IsLaunchBar() : FALSE;
  ForEach([&](CMediaMdl* module) { module->SETSHELLHWND(shell); });
  ForEach([&](CMediaMdl* module) { module->SETLAUNCHBAR(launch_bar); });
  s_pForcedPreview = nullptr;
}

CModulMgr::~CModulMgr() {
  m_bDestroying = TRUE;
  while (!m_Modules.IsEmpty()) {
    POSITION position = m_Modules.GetStartPosition();
    WORD index = 0;
    void* module = nullptr;
    m_Modules.GetNextAssoc(position, index, module);
    m_Modules.RemoveKey(index);
    // Cleared before the delete, so that m_pCurrent does not point at a module whose destructor is
    // running.
    if (m_pCurrent == module) m_pCurrent = nullptr;
    delete static_cast<CMediaMdl*>(module);
  }
  m_pCurrent = nullptr;
  s_pForcedPreview = nullptr;
}

void CModulMgr::CreateModules() {
  struct Row {
    const char* key;
    const char* device;
    int library;
    short cd_mode;  // -1: not the CD library
  };
  static constexpr Row kRows[] = {
      {"tv", "tv", orv::shell::kTvLibrary, -1},
      {"cd", "cd", orv::shell::kCdLibrary, 1},
      {"radio", "radio", orv::shell::kRadioLibrary, -1},
      {"phone", "phone", orv::shell::kPhoneLibrary, -1},
      {"enumfile", "cd_data", orv::shell::kCdLibrary, 0},
      {"vtext", "vtext", orv::shell::kTeletextLibrary, -1},
      {"internet", "internet", orv::shell::kInternetLibrary, -1},
  };
  // A skipped row leaves no gap in the numbering: without tv, cd gets index 0 and radio can get 1.
  // An index therefore depends on what is installed and does not identify a kind of module.
  for (const Row& row : kRows) {
    const std::string base = std::string("\\software\\orv\\") + row.key;
    if (row.library == orv::shell::kInternetLibrary && !InternetProgramFound()) continue;
    if (!Exists(base + "\\filename")) continue;
    if (m_pDevMgr == nullptr || m_pDevMgr->GETDEVINFO(row.device) == nullptr) continue;
    const std::string prio = base + "\\prio";
    CMediaMdl* module = nullptr;
    // The CD library serves two rows, cd with mode 1 and enumfile with mode 0, and its factory
    // takes that mode as an extra first argument.
    if (row.cd_mode >= 0) {
      if (auto make = Factory<CDFACTORYPROC>(row.library)) module = make(row.cd_mode, m_nCount, m_pDevMgr, this, prio.c_str());
    } else if (auto make = Factory<MDLFACTORYPROC>(row.library)) {
      module = make(m_nCount, m_pDevMgr, this, prio.c_str());
    }
    if (module != nullptr) Add(module);
  }
}

void CModulMgr::Add(CMediaMdl* pModule) {
  // The key must equal the index the factory was given, so m_nCount may grow only after the module
  // is stored.
  m_Modules.SetAt(m_nCount, pModule);
  ++m_nCount;
}

template <class F>
void CModulMgr::ForEach(F&& f) const {
  // A copy: a module may switch itself off or notify from inside the call.
  std::vector<CMediaMdl*> modules;
  for (POSITION position = m_Modules.GetStartPosition(); position != nullptr;) {
    WORD index = 0;
    void* module = nullptr;
    m_Modules.GetNextAssoc(position, index, module);
    modules.push_back(static_cast<CMediaMdl*>(module));
  }
  for (CMediaMdl* module : modules) f(module);
}

CMediaMdl* CModulMgr::Module(WORD nIndex) const {
  void* module = nullptr;
  return m_Modules.Lookup(nIndex, module) ? static_cast<CMediaMdl*>(module) : nullptr;
}

WORD CModulMgr::SwitchOn(WORD nIndex) {
  HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  CMediaMdl* shown = nullptr;
  ForEach([&](CMediaMdl* module) {
    if (shown == nullptr && module->STATE() == OV_STATE_SHOWN) shown = module;
  });
  // Only the first shown module found is hidden, and before On runs for the new one.
  if (shown != nullptr) shown->HIDE();
  m_bSwitchingOn = TRUE;
  CMediaMdl* module = Module(nIndex);
  WORD result = module != nullptr ? module->On() : kUnknown;
  SetCursor(old);
  // Must be lowered before the replay below; otherwise CallbackShell would hold the same
  // notification again instead of passing it on.
  m_bSwitchingOn = FALSE;
  if (m_bHeld) {
    // The slot is emptied before the replay, so a SwitchOn started from within it can hold a
    // notification of its own.
    m_bHeld = FALSE;
    CObject* sender = m_pHeldSender;
    WORD code = m_wHeldCode, param = m_wHeldParam;
    DWORD_PTR value = m_dwHeldValue;
    m_pHeldSender = nullptr;
    m_wHeldCode = m_wHeldParam = 0;
    m_dwHeldValue = 0;
    CallbackShell(sender, code, param, value);
  }
  return result;
}

WORD CModulMgr::SwitchOff(WORD nIndex) {
  CMediaMdl* module = Module(nIndex);
  if (module == nullptr || module->STATE() == OV_STATE_OFF) return kUnknown;
  // HIDE is called for any module that is not off, shown or not, and comes before Off.
  module->HIDE();
  if (s_pForcedPreview == module) s_pForcedPreview = nullptr;
  WORD result = module->Off();
  TRACE("Modulemanager switched OFF Module with ID:%i\n", nIndex);
  return result;
}

WORD CModulMgr::Show(WORD nIndex) {
  CMediaMdl* module = Module(nIndex);
  if (module == nullptr) return kUnknown;
  if (m_pCurrent != nullptr && m_pCurrent != module) m_pCurrent->HIDE();
  // The module becomes current even when it is off and SHOW is not called, so later keys go to it.
  m_pCurrent = module;
  return module->STATE() == OV_STATE_ON ? module->SHOW() : 0;
}

WORD CModulMgr::Hide(WORD nIndex) {
  CMediaMdl* module = Module(nIndex);
  if (module == nullptr) return kUnknown;
  // m_pCurrent stays as it is, so a hidden module still receives keys and can be shown again
  // through CurrentIndex.
  return module->STATE() == OV_STATE_SHOWN ? module->HIDE() : kUnknown;
}

WORD CModulMgr::Activate(WORD nIndex) {
  CMediaMdl* module = Module(nIndex);
  // An unknown index answers 0 here, not 2.
  if (module == nullptr) return 0;
  TRACE("Module-Mgr: Activate()\n");
  // An answer of 2 leaves the current module unchanged. Unlike Show, a change here does not hide
  // the previous one.
  if (module->ACTIVATE() != 2) {
    m_pCurrent = module;
    TRACE("Module-Mgr: Activate() ok!!!\n");
  }
  return 0;
}

WORD CModulMgr::LoadUpBitmap(WORD nIndex, CDib* pDib, HINSTANCE hInst) {
  CMediaMdl* module = Module(nIndex);
  return module != nullptr ? module->LoadBitmap(0, m_nPictureMode, pDib, hInst) : kUnknown;
}

WORD CModulMgr::LoadDownBitmap(WORD nIndex, CDib* pDib, HINSTANCE hInst) {
  CMediaMdl* module = Module(nIndex);
  return module != nullptr ? module->LoadBitmap(1, m_nPictureMode, pDib, hInst) : kUnknown;
}

WORD CModulMgr::Key(WORD nIndex, UINT vk) {
  // The index matters only while there is no current module, and the module found then stays
  // current. With module 0 current, a key sent for index 2 still goes to module 0.
  if (m_pCurrent == nullptr) {
    // A key for no module (the Off or a program button has the focus) goes nowhere.
    m_pCurrent = Module(nIndex);
    if (m_pCurrent == nullptr) return 0;
  }
  m_pCurrent->KEYPRESSED(vk);
  return 0;
}

void CModulMgr::SetLaunchBar(BOOL bOn) {
  ForEach([&](CMediaMdl* module) { module->SETLAUNCHBAR(bOn); });
}

WORD CModulMgr::CurrentIndex() const { return m_pCurrent != nullptr ? m_pCurrent->m_nIndex : kNoModule; }

WORD CModulMgr::CurrentScreen() const { return m_pCurrent != nullptr ? m_pCurrent->m_nCurScreen : 2; }

void CModulMgr::FullScreen(CMediaMdl* pSender, WORD source) {
  TRACE("CModulMgr: CallbackShell: OV_FULLSCREEN\n");
  // The source number picks the preview screen for the modules: 18 gives OV_SCREEN_CD, and a
  // number not listed gives OV_SCREEN_NONE.
  const WORD preview = source == 17 ? OV_SCREEN_TV : source == 18 ? OV_SCREEN_CD : source == 21 ? OV_SCREEN_FILES : OV_SCREEN_NONE;
  ForEach([&](CMediaMdl* module) {
    if (pSender != nullptr && module->m_nIndex == pSender->m_nIndex) return;
    TRACE("Active Module %d,Caller module %d\n", pSender != nullptr ? pSender->m_nIndex : 0, module->m_nIndex);
    if (module->m_wVideoPrio == 3 && module->m_nCurScreen != OV_SCREEN_NONE) {
      TRACE("Video priority fullscreen %d\n", module->m_nIndex);
      s_pForcedPreview = module;
      // The screen number is saved and written back around SetPreview, because FrameScreen later
      // reads it to restore the preview. If several modules qualify, the last one visited stays in
      // s_pForcedPreview.
      const WORD kept = module->m_nCurScreen;
      module->SetPreview(OV_SCREEN_NONE);
      module->m_nCurScreen = kept;
    } else {
      TRACE("Video priority preview %d\n", module->m_nIndex);
      module->SetPreview(preview);
    }
  });
  if (pSender != nullptr) pSender->SetPreview(preview);
}

void CModulMgr::FrameScreen(CMediaMdl* pSender) {
  TRACE("CModulMgr: CallbackShell: OV_FRAMESCREEN\n");
  CMediaMdl* forced = s_pForcedPreview;
  // Without a forced module the others go to OV_SCREEN_NONE. If the forced one kept OV_SCREEN_TV,
  // the others get OV_SCREEN_TV as well, while the sender ends on OV_SCREEN_NONE.
  const WORD restore = forced != nullptr ? forced->m_nCurScreen : OV_SCREEN_NONE;
  ForEach([&](CMediaMdl* module) {
    if (pSender != nullptr && module->m_nIndex == pSender->m_nIndex) return;
    TRACE("Active Module %d,Caller module %d\n", pSender != nullptr ? pSender->m_nIndex : 0, module->m_nIndex);
    if (module == forced) {
      module->SetPreview(forced->m_nCurScreen);
    } else if (module->m_wVideoPrio == 3) {
      module->SetPreview(restore);
    } else {
      module->SetPreview(restore);
      if (forced != nullptr) module->m_nCurScreen = forced->m_nCurScreen;
    }
  });
  if (pSender != nullptr) pSender->SetPreview(OV_SCREEN_NONE);
}

DWORD CModulMgr::CallbackShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) {
  if (m_bDestroying) return 0;
  // A sender that is not a module gives null, and then FullScreen and FrameScreen leave no module
  // out.
  CMediaMdl* module = dynamic_cast<CMediaMdl*>(sender);
  switch (code) {
    case OV_FULLSCREEN:
      FullScreen(module, param);
      break;
    case OV_FRAMESCREEN:
      FrameScreen(module);
      break;
    case OV_ACTORSHOW:
      // There is one slot, so a second OV_ACTORSHOW during the same On replaces the first. The
      // view hears nothing until SwitchOn replays it.
      if (m_bSwitchingOn) {
        m_bHeld = TRUE;
        m_pHeldSender = sender;
        m_wHeldCode = code;
        m_wHeldParam = param;
        m_dwHeldValue = value;
        return 0;
      }
      break;
    case OV_ACTOR_BKGND_TRANSPARENT:
      // The flags change before the view is told, so they are already set when it invalidates its
      // buttons.
      ForEach([](CMediaMdl* each) { each->m_bSolidBkgnd = 0; });
      break;
    case OV_ACTOR_BKGND_SOLID:
      ForEach([](CMediaMdl* each) { each->m_bSolidBkgnd = 1; });
      break;
    case OV_REFRESH:
      ForEach([](CMediaMdl* each) { each->REFRESH(); });
      return 0;
    case OV_STATIONREMOVED:
    case OV_STATIONMAIL:
    case OV_STATIONTUNED:
    case OV_TVRETUNE:
    case OV_ACTORCHANGING:
    case OV_ACTORCHANGED:
      // Each module gets the message, the sender included, and the view does not.
      ForEach([&](CMediaMdl* each) { each->MAILBOX(code, param, value); });
      return 0;
    default:
      break;
  }
  // Reached by the codes that left the switch with break; for full and frame screen the previews
  // are already set by now.
  if (m_pView != nullptr) m_pView->OnModuleCallback(sender, code, param, value);
  return 0;
}
