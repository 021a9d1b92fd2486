// The module framework's test kit: a module manager that records every notification, a module
// of the framework (TestModule) whose panels are the framework's bases over the real actor
// library, and a fixture with the fake driver's device for it.
//
//   TEST_F(ModuleTest, ...) {
//     TestModule& module = Module();            // on the fake driver's "radio" device
//     ASSERT_EQ(module.On(), 0);                // opens, reads its settings, simple panel
//     module.SHOW();
//     EXPECT_EQ(shell_.Codes(), (Codes{...}));
//   }
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/actclmdl/actclmdl.h"
#include "common/actsdmdl/actsdmdl.h"
#include "common/acttnmdl/acttnmdl.h"
#include "common/mediamdl/mediamdl.h"
#include "devmgr/dev_obj/station_lst.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "orvactor/actor/actor.h"

namespace orv::testkit {

// One notification as the module manager received it.
struct Notification {
  CObject* sender = nullptr;
  WORD code = 0;
  WORD param = 0;
  DWORD value = 0;
};

class RecordingModulMgr : public CModulMgrBase {
public:
  DWORD CallbackShell(CObject* sender, WORD code, WORD param, DWORD_PTR value) override;
  // The codes received, in order; and forgotten by Take.
  std::vector<WORD> Codes() const;
  std::vector<WORD> TakeCodes();
  int Count(WORD code) const;

  std::vector<Notification> calls;
  // Runs after the call is recorded.
  std::function<void(const Notification&)> on_call;
};

class TestModule;

// The simple panel: a controller (6) and a text panel (2); no selector.
class SimplePanel : public CActorMdl {
public:
  explicit SimplePanel(CMediaMdl* module);
  DWORD Callback(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
};

// The list panel: a controller, a selector and a tune list (5) over the module's station list.
class ListPanel : public CActorTune {
public:
  explicit ListPanel(TestModule* module);
};

// A module of the framework on a device of the fake driver. On opens the device, reads the
// settings "test", sets itself on and builds the simple panel (off again with 2 when that
// fails); every panel it builds is created at once.
class TestModule : public CMediaMdl {
public:
  TestModule(CDevMgr* manager, CModulMgrBase* shell, const char* device);
  ~TestModule() override;

  WORD On() override;
  HINSTANCE GETRESOURCEHANDLE() override { return resources; }
  DWORD CallbackActor(CObject* sender, WORD id, WORD code, DWORD_PTR data) override;
  WORD CreateSimpleActor() override;
  WORD CreatePicActor() override;
  WORD CreateSoundActor() override;
  WORD CreateListActor() override;

  // Makes, creates and keeps the model; 2 (and no model) when its Create fails.
  WORD Build(CActorMdl* model);

  HINSTANCE resources{0x1234};
  CStationLst* stations = nullptr;  // the list panel's list
  int simple_built = 0;
  // When set, the next panel built gets an actor whose window cannot be made.
  bool fail_next_create = false;
};

class ModuleTest : public DevMgrTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TestModule& Module() { return *module_; }
  // The module and its devices go (the module first, as the shell does).
  void DeleteModule() { module_.reset(); }
  // The current panel's actor, or null.
  CActor* Actor() const;
  // Screen points of an element of the current panel.
  CPoint Centre(WORD id) const;
  CPoint At(WORD id, int x, int y) const;
  void ClickAt(CPoint point) { Click(point.x, point.y); }
  void MoveMouse(CPoint point) { HeadlessSessionTest::MoveMouse(point.x, point.y); }
  using HeadlessSessionTest::MoveMouse;
  // The left button pressed or released there, then pumped.
  void ButtonDown(CPoint point);
  void ButtonUp(CPoint point);
  // Moves the virtual clock to the next 55 ms system tick, so that timers count from there.
  void AlignToTick();

  // The set escapes the device received (volume, sound, stereo, the picture values), in order,
  // and the values it was given with one code. Forgotten by ClearEscapes.
  struct SetCall {
    WORD code;
    DWORD value;
  };
  std::vector<WORD> Escapes() const;
  std::vector<DWORD> EscapeValues(WORD code) const;
  void ClearEscapes() { escapes_.clear(); }

  std::vector<SetCall> escapes_;
  // What the device answers them.
  WORD escape_answer_ = QX_OK;

  static constexpr const char* kDevice = "radio";
  RecordingModulMgr shell_;
  std::unique_ptr<TestModule> module_;
};

}  // namespace orv::testkit
