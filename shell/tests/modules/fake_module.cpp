// A fake media module, built once under each module library's name (FAKE_NAME, FAKE_KIND): it
// records every operation in the journal, answers On as the test scripts, and loads its
// button's faces from the library the shell passes.
#include <algorithm>
#include <string>

#include "common/dib/dib.h"
#include "common/mediamdl/mdl_factory.h"
#include "platform/kernel/module_definition.h"
#include "shell/tests/modules/journal.h"

namespace {

using orv::shelltest::TheJournal;

#if FAKE_KIND == 1
constexpr const char* kKind = "TV";
// Resource numbers of the two faces, in the order LoadBitmap indexes them: inactive first, then
// active.
constexpr UINT kFaces[2] = {134, 135};
#elif FAKE_KIND == 2
constexpr const char* kKind = "CD";
constexpr UINT kFaces[2] = {117, 105};
#elif FAKE_KIND == 3
constexpr const char* kKind = "RADIO";
constexpr UINT kFaces[2] = {121, 107};
#elif FAKE_KIND == 4
constexpr const char* kKind = "PHONE";
constexpr UINT kFaces[2] = {132, 133};
#elif FAKE_KIND == 5
constexpr const char* kKind = "INET";
constexpr UINT kFaces[2] = {129, 128};
#else
constexpr const char* kKind = "VTEXT";
constexpr UINT kFaces[2] = {131, 130};
#endif

// Looks up its script by its own name at each call, so a test can change the answers while the
// module is alive.
class CFakeModule : public CMediaMdl {
public:
  CFakeModule(const std::string& name, WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* prio)
      : CMediaMdl(nIndex, pDevMgr, pModulMgr, prio), name_(name) {
    TheJournal().modules.push_back(this);
    // Tests find a module through this line: "TV made 1 " followed by the priority ties the name
    // to the index.
    Log("made " + std::to_string(nIndex) + " " + prio);
  }
  ~CFakeModule() override {
    Log("deleted");
    auto& modules = TheJournal().modules;
    // Keeps the journal's list to living modules, so a test that walks it meets no dangling
    // pointer.
    modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
  }

  WORD On() override {
    Log("On");
    const auto& script = TheJournal().scripts[name_];
    // A scripted failure leaves m_bOn unset and logs "On" without "On done".
    if (script.on_result != 0) return script.on_result;
    m_bOn = 1;
    // Sent before "On done" is logged, so a test can tell what arrived during On from what arrived
    // after it.
    if (script.actor_show_in_on) NotifyShell(this, OV_ACTORSHOW, m_nIndex, 0);
    Log("On done");
    return 0;
  }
  WORD Off() override {
    Log("Off");
    // A module that is not on answers 2 and sends no notification, though the "Off" line is
    // already in the journal.
    if (m_bOn != 1) return 2;
    m_bOn = 0;
    m_bShown = 0;
    // Both flags are cleared first, so whoever handles the notification finds the module already
    // off.
    NotifyShell(this, OV_SWITCHOFF, m_nIndex, 0);
    return 0;
  }
  WORD SHOW() override {
    Log("SHOW");
    m_bShown = 1;
    return 0;
  }
  WORD HIDE() override {
    Log("HIDE");
    m_bShown = 0;
    return 0;
  }
  WORD ACTIVATE() override {
    Log("ACTIVATE");
    return 1;
  }
  WORD KEYPRESSED(UINT vk) override {
    Log("KEYPRESSED " + std::to_string(vk));
    return 0;
  }
  WORD LoadBitmap(WORD nActive, WORD, CDib* pDib, HINSTANCE hInst) override {
    // Answers 2 both when the script withholds the faces and when the resource does not load; 0
    // means the face is in pDib.
    if (!TheJournal().scripts[name_].faces) return 2;
    return pDib->LoadFromResource(kFaces[nActive != 0 ? 1 : 0], hInst) ? 0 : 2;
  }
  HINSTANCE GETRESOURCEHANDLE() override { return HINSTANCE(); }
  DWORD CallbackActor(CObject*, WORD, WORD, DWORD_PTR) override { return 0; }
  WORD CreateSimpleActor() override { return 0; }
  WORD SetPreview(WORD nScreen) override {
    Log("SetPreview " + std::to_string(nScreen));
    m_nCurScreen = nScreen;
    return 0;
  }
  WORD REFRESH() override {
    Log("REFRESH");
    return 0;
  }
  WORD MAILBOX(WORD code, WORD, DWORD_PTR) override {
    Log("MAILBOX " + std::to_string(code));
    return 0;
  }
  void SETLAUNCHBAR(BOOL bOn) override { Log(std::string("SETLAUNCHBAR ") + (bOn ? "1" : "0")); }

private:
  void Log(const std::string& what) {
    TheJournal().Add(name_ + " " + what);
    // The hook runs after the line is stored, so it sees the journal with this call included. It
    // also runs from the constructor and destructor, when the object is not whole.
    if (TheJournal().on_call) TheJournal().on_call(this, what);
  }
  std::string name_;
};

// Logs the kind, such as "init TV", so a test can check that a library was or was not initialised.
int WINAPI Init() {
  TheJournal().Add(std::string("init ") + kKind);
  return 1;
}

#if FAKE_KIND == 2
// This library makes two modules: mode 1 gives "CD", any other mode "FILES". Each has its own
// script and journal name, while the init line says "CD" for both.
CMediaMdl* Make(short nMode, WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* prio) {
  return new CFakeModule(nMode == 1 ? "CD" : "FILES", nIndex, pDevMgr, pModulMgr, prio);
}
#else
CMediaMdl* Make(WORD nIndex, CDevMgr* pDevMgr, CModulMgrBase* pModulMgr, const char* prio) {
  return new CFakeModule(kKind, nIndex, pDevMgr, pModulMgr, prio);
}
#endif

}  // namespace

#if FAKE_KIND == 1
// Each branch exports the init routine as 2 and the factory as 41; only the export names differ.
// The shell looks the init routine up by number, so the numbers must stay alike across the
// libraries.
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITTV_MDLDLL", Init), ORV_EXPORT(41, "CTV::CTV", Make));
#elif FAKE_KIND == 2
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITCD_MDLDLL", Init), ORV_EXPORT(41, "CCD::CCD", Make));
#elif FAKE_KIND == 3
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITRA_MDLDLL", Init), ORV_EXPORT(41, "CRADIO::CRADIO", Make));
#elif FAKE_KIND == 4
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITPHONE_MDLDLL", Init), ORV_EXPORT(41, "CPHONE::CPHONE", Make));
#elif FAKE_KIND == 5
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITINTERNET_MDLDLL", Init),
            ORV_EXPORT(41, "CINTERNET::CINTERNET", Make));
#else
ORV_LIBRARY(FAKE_NAME, nullptr, nullptr, ORV_EXPORT(2, "INITVT_MDLDLL", Init), ORV_EXPORT(41, "CVT::CVT", Make));
#endif
