/*
 * Runs a real module against a fake driver and records what goes out on both sides. Notifications
 * to the shell land in RecordingModulMgr, and the values set on the device land in ModuleTest's
 * escapes_ through handlers installed by SetUp. TestModule builds its panels through Build, which
 * can swap in an actor that fails to create its window. The mouse helpers turn element positions
 * into screen points and pump messages until the session is idle.
 */
#include "common/mediamdl/testkit/module_fixture.h"

#include <algorithm>

#include "orvactor/element/element.h"
#include "orvactor/testkit/actor_fixture.h"

namespace orv::testkit {

namespace {

// An actor whose window cannot be made.
class UncreatableActor : public CActor {
public:
  using CActor::CActor;

protected:
  // FALSE makes the window creation fail, which is how Build provokes a failing Create.
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};

constexpr WORD kValueEscapes[] = {QX_ESC_SETVOLUME,  QX_ESC_SETSOUND, QX_ESC_STEREO,
                                  QX_ESC_SATURATION, QX_ESC_HUE,      QX_ESC_INTENSITY,
                                  QX_ESC_FOCUS,      QX_ESC_MOTION};

// Volume and sound are passed as two packed words, the rest as a single WORD. Reading a DWORD for
// those would run past the caller's variable.
bool IsDwordEscape(WORD code) { return code == QX_ESC_SETVOLUME || code == QX_ESC_SETSOUND; }

}  // namespace

DWORD RecordingModulMgr::CallbackShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) {
  calls.push_back({sender, code, param, static_cast<DWORD>(value)});
  // The reference points into calls, so it is good only until calls grows or is cleared.
  if (on_call) on_call(calls.back());
  return 0;
}

std::vector<WORD> RecordingModulMgr::Codes() const {
  std::vector<WORD> codes;
  for (const Notification& call : calls) codes.push_back(call.code);
  return codes;
}

std::vector<WORD> RecordingModulMgr::TakeCodes() {
  std::vector<WORD> codes = Codes();
  calls.clear();
  return codes;
}

int RecordingModulMgr::Count(WORD code) const {
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [code](const Notification& call) { return call.code == code; }));
}

SimplePanel::SimplePanel(CMediaMdl* module) : CActorMdl(module) {
  AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, 0x101, &m_pController);
  AddElement(2, ACTOR_TYPE_PANEL, 0, &m_pPanel);
}

// BeginEvent may end the event early; then the panel answers 0 and does nothing more.
DWORD SimplePanel::Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  if (!BeginEvent(sender, id, code, data)) return 0;
  if (id == MDL_ID_CONTROLLER && code == ACTOR_EVENT_NEXT) return ControllerClick();
  return Unhandled(code);
}

ListPanel::ListPanel(TestModule* module) : CActorTune(module) {
  // Takes the pointer at construction, so a test must set stations before it calls
  // CreateListActor.
  m_pLst = module->stations;
  AddElement(MDL_ID_CONTROLLER, ACTOR_TYPE_CONTROLLER, 0x101, &m_pController);
  AddElement(MDL_ID_SELECTOR, ACTOR_TYPE_SELECTOR, module->m_wSelectorStyle, &m_pSelector);
  AddElement(MDL_ID_LIST, ACTOR_TYPE_TUNELIST, 0, &m_pList);
}

TestModule::TestModule(CDevMgr* manager, CModulMgrBase* shell, const char* device)
    : CMediaMdl(3, manager, shell, "\\software\\orv\\test\\prio") {
  // Without a manager there is no device, and On then answers 2.
  m_pDevice = manager != nullptr ? manager->GETDEVINFO(device) : nullptr;
  m_bQuietCreate = 0;
}

TestModule::~TestModule() = default;

// The settings and flags are in place before the panel is built, so the panel starts from the
// stored values. If building fails, Off closes the device again and clears the flags.
WORD TestModule::On() {
  WORD result = CMediaMdl::On();
  if (result != 0) return result;
  ReadSettings("test");
  m_bOn = 1;
  m_bDevActive = 1;
  if (CreateSimpleActor() != 0) {
    Off();
    return 2;
  }
  return 0;
}

DWORD TestModule::CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR data) {
  // DestroyActor and Off clear m_pActMdl before the model is destroyed, so late callbacks end here
  // with 0.
  return m_pActMdl != nullptr ? m_pActMdl->Callback(sender, id, code, data) : 0;
}

WORD TestModule::Build(CActorMdl* model) {
  if (fail_next_create && model->m_pActor != nullptr) {
    fail_next_create = false;
    // The same elements, in an actor that cannot make its window.
    CActor* uncreatable = new UncreatableActor(this);
    CActor* made = model->m_pActor;
    // Moves the elements over one by one, so that the old actor is empty when it is destroyed and
    // does not take them with it.
    while (!made->m_elements.IsEmpty()) {
      uncreatable->ADD(static_cast<CActorElement*>(made->m_elements.RemoveHead()));
    }
    made->DESTROY();
    model->m_pActor = uncreatable;
  }
  // Set before Create, so that callbacks sent during creation already reach the model through
  // CallbackActor.
  m_pActMdl = model;
  if (model->Create() != 0) return 2;
  return 0;
}

WORD TestModule::CreateSimpleActor() {
  DestroyActor();
  // Counts attempts, including those whose Build fails.
  ++simple_built;
  if (Build(new SimplePanel(this)) != 0) return 2;
  // The flag silences one successful build only; after a failed one it stays set.
  if (m_bQuietCreate) {
    m_bQuietCreate = 0;
  } else {
    NotifyShell(this, OV_ACTORSHOW, m_nIndex, 0);
  }
  return 0;
}

WORD TestModule::CreatePicActor() {
  DestroyActor();
  return Build(new CActorColour(this));
}

WORD TestModule::CreateSoundActor() {
  DestroyActor();
  return Build(new CActorSound(this));
}

WORD TestModule::CreateListActor() {
  DestroyActor();
  return Build(new ListPanel(this));
}

// The device key, descriptor and handlers come before the manager, and the manager before the
// module, whose constructor asks it for the device.
void ModuleTest::SetUp() {
  DevMgrTest::SetUp();
  WriteDeviceKey(kDevice);
  Driver().SetDescriptor(kDevice,
                         FakeDescriptor().WithClass(QXDEV_RADIO_ANALOG).WithDeviceSize(20));
  for (WORD code : kValueEscapes) {
    Driver().SetEscapeHandler(kDevice, code, [this, code](const FakeCall& call) {
      // The value the device is given, read while the caller's variable lives.
      const void* in = call.Arg<const void*>(2);
      // A null argument is recorded as 0.
      DWORD value = 0;
      if (in != nullptr) {
        value =
            IsDwordEscape(code) ? *static_cast<const DWORD*>(in) : *static_cast<const WORD*>(in);
      }
      escapes_.push_back({code, value});
      // Read at call time, so a test can change the answer midway.
      return static_cast<WORD>(escape_answer_);
    });
  }
  CreateManager();
  module_ = std::make_unique<TestModule>(manager(), &shell_, kDevice);
}

void ModuleTest::TearDown() {
  // Deleting the module sends OV_SWITCHOFF, and a callback left by the test may refer to locals
  // that are gone by now.
  shell_.on_call = nullptr;
  module_.reset();
  DevMgrTest::TearDown();
}

CActor* ModuleTest::Actor() const {
  return module_ != nullptr && module_->m_pActMdl != nullptr ? module_->m_pActMdl->m_pActor
                                                             : nullptr;
}

// Element bounds count from the actor's corner: an actor at 100 with an element at 20 and x 5
// gives 125. Without the panel or element the answer is (-1, -1).
CPoint ModuleTest::At(WORD id, int x, int y) const {
  CActor* actor = Actor();
  CActorElement* element = actor != nullptr ? actor->GETELEMENT(id) : nullptr;
  if (element == nullptr) return CPoint(-1, -1);
  CRect screen = actor->GetScreenRect();
  return CPoint(screen.left + element->m_rcBounds.left + x,
                screen.top + element->m_rcBounds.top + y);
}

CPoint ModuleTest::Centre(WORD id) const {
  CActor* actor = Actor();
  CActorElement* element = actor != nullptr ? actor->GETELEMENT(id) : nullptr;
  if (element == nullptr) return CPoint(-1, -1);
  return At(id, element->Width() / 2, element->Height() / 2);
}

void ModuleTest::ButtonDown(CPoint point) {
  MoveMouse(point);
  PostLeftButton(true, point);
  PumpUntilIdle();
}

void ModuleTest::ButtonUp(CPoint point) {
  MoveMouse(point);
  PostLeftButton(false, point);
  PumpUntilIdle();
}

// A wait of 0 leaves the clock alone.
void ModuleTest::AlignToTick() {
  if (DWORD wait = ToNextTick()) Advance(wait);
}

std::vector<WORD> ModuleTest::Escapes() const {
  std::vector<WORD> codes;
  for (const SetCall& call : escapes_) codes.push_back(call.code);
  return codes;
}

std::vector<DWORD> ModuleTest::EscapeValues(WORD code) const {
  std::vector<DWORD> values;
  for (const SetCall& call : escapes_) {
    if (call.code == code) values.push_back(call.value);
  }
  return values;
}

}  // namespace orv::testkit
