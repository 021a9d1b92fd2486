// The lists with entries going away under them, and the module ending the panel inside a list's
// report; run under AddressSanitizer, these show that nothing touches what is gone.
#include <gtest/gtest.h>

#include "orvactor/element/actor_edit.h"
#include "orvactor/element/list_box.h"
#include "orvactor/element/phone_list.h"
#include "orvactor/element/tune_list.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/list_view.h"

namespace {

using orv::listview::Fill;
using orv::listview::TextAt;
using orv::testkit::ActorTest;
using orv::testkit::Events;

constexpr WORD kList = 5;

class ListReentryTest : public ActorTest {
protected:
  template <class List>
  List* Build(WORD type, WORD style = 0) {
    NewActor();
    actor_->ADD(6, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kList, type, style);
    auto* list = static_cast<List*>(actor_->GETELEMENT(kList));
    Fill(list, {"A1", "B2", "C3", "D4", "E5"});
    list->SELECTITEM(12);
    EXPECT_TRUE(CreateAndShow());
    TakeEvents();
    return list;
  }
  // The middle of the tune list's drag band row r.
  CPoint Row(CActorElement* list, int r) { return At(list, 142, 41 + 30 * r + 15); }
  bool Ended() const { return !::IsWindow(actor_hwnd_); }
};

TEST_F(ListReentryTest, RemovingTheCurrentAndDraggedEntries) {
  auto* list = Build<CActorTuneList>(ACTOR_TYPE_TUNELIST);
  list->REMOVEITEM(12);
  PumpUntilIdle();
  EXPECT_EQ(TextAt(list, list->m_posCurrent), "D4");
  EXPECT_EQ(list->REMOVECURRENT(13), 10);
  PumpUntilIdle();
  // The dragged entry goes while it is dragged: the drag goes on with the next one.
  list->SELECTITEM(11);
  ButtonDown(Row(list, 2));
  MoveMouse(Row(list, 2) + CSize(2, 2));
  ASSERT_EQ(list->m_nDragState, CActorTuneList::kDragging);
  list->REMOVEITEM(11);
  EXPECT_EQ(TextAt(list, list->m_posDrag), "E5");
  ButtonUp(Row(list, 1));
  EXPECT_EQ(orv::listview::Texts(list), (std::vector<std::string>{"E5", "A1"}));
  TakeEvents();
  // Everything goes during a drag: the drop moves nothing.
  ButtonDown(Row(list, 2));
  MoveMouse(Row(list, 2) + CSize(2, 2));
  ASSERT_EQ(list->m_nDragState, CActorTuneList::kDragging);
  list->RemoveAll();
  MoveMouse(Row(list, 3));
  ButtonUp(Row(list, 3));
  PumpUntilIdle();
  EXPECT_EQ(list->m_nDragState, 0);
  EXPECT_EQ(::GetCapture(), HWND());
  EXPECT_TRUE(list->m_items.IsEmpty());
  for (const auto& event : TakeEvents()) EXPECT_NE(event.code, 194);
}

TEST_F(ListReentryTest, RemovingTheSelectedAndRememberedEntries) {
  auto* box = Build<CActorListBox>(ACTOR_TYPE_LISTBOX);
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_RETURN);
  ASSERT_TRUE(box->IsExpanded());
  box->REMOVEITEM(12);  // selected and remembered
  PumpUntilIdle();
  EXPECT_EQ(TextAt(box, box->m_posSel), "D4");
  box->RemoveAll();
  KeyDown(VK_ESCAPE);
  PumpUntilIdle();
  EXPECT_EQ(box->m_posSel, nullptr);
  box->ADDITEM("New", 1);
  KeyDown(VK_ESCAPE);
  PumpUntilIdle();
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_EQ(TextAt(box, box->m_posSel), "New");
}

TEST_F(ListReentryTest, PhoneListCurrentEntryRemoved) {
  auto* list = Build<CActorPhoneList>(ACTOR_TYPE_PHONELIST);
  list->REMOVEITEM(12);
  PumpUntilIdle();
  EXPECT_EQ(TextAt(list, list->m_posCurrent), "D4");
  list->RemoveAll();
  PumpUntilIdle();
  list->ADDITEM("Z9", 3);
  list->REMOVEITEM(3);
  PumpUntilIdle();
  EXPECT_EQ(list->m_posCurrent, nullptr);
}

// The module ends the panel on the list box's 6, and on its 4 (as the panel bases may, which
// pump messages there), opening and closing by mouse and by keys.
TEST_F(ListReentryTest, ModuleEndsThePanelOnTheListBoxReLayout) {
  struct Case {
    WORD code;
    bool byKey;
    bool open;
  };
  for (const Case c : {Case{6, false, false}, Case{4, false, false}, Case{6, true, false}, Case{4, true, false},
                       Case{6, false, true}, Case{4, true, true}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << (c.byKey ? " key" : " mouse") << (c.open ? " open" : ""));
    auto* box = Build<CActorListBox>(ACTOR_TYPE_LISTBOX);
    if (c.open) {
      box->Expand();
      PumpUntilIdle();
    }
    DestroyOn(c.code);
    if (c.byKey) {
      actor_->SETELEMENTFOCUS(kList);
      KeyDown(VK_RETURN);
    } else {
      Click(Centre(box));
    }
    PumpUntilIdle();
    EXPECT_TRUE(Ended());
    ForgetActor();
    TakeEvents();
  }
}

// The module ends the panel on the rename that an edit hands back, and on the phone list's
// report at the end of an edit.
TEST_F(ListReentryTest, ModuleEndsThePanelInsideAnEditsReport) {
  auto* tune = Build<CActorTuneList>(ACTOR_TYPE_TUNELIST);
  tune->EnableEdit(TRUE);
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(tune->m_pEdit->GetSafeHwnd()));
  DestroyOn(ACTOR_EVENT_ITEM_RENAMED);
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  EXPECT_TRUE(Ended());
  ForgetActor();

  auto* phone = Build<CActorPhoneList>(ACTOR_TYPE_PHONELIST);
  phone->m_nPart = CActorPhoneList::kNew;
  actor_->SETELEMENTFOCUS(kList);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(phone->m_pEdit->GetSafeHwnd()));
  DestroyOn(ACTOR_EVENT_ITEM_REMOVED);
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_TRUE(Ended());
  ForgetActor();

  auto* other = Build<CActorPhoneList>(ACTOR_TYPE_PHONELIST);
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(other->m_pEdit->GetSafeHwnd()));
  KeyDown(VK_END);
  DestroyOn(ACTOR_EVENT_ITEM_RENAMED);
  Click(Centre(actor_->GETELEMENT(6)));
  EXPECT_TRUE(Ended());
  ForgetActor();
}

// The module ends the panel on the tune list's reports: delete, drop, scan, selection.
TEST_F(ListReentryTest, ModuleEndsThePanelOnTuneListReports) {
  struct Case {
    WORD code;
    int x, y;
  };
  for (const Case c : {Case{193, 22, 116}, Case{161, 262, 116}, Case{196, 142, 215}}) {
    SCOPED_TRACE(c.code);
    auto* list = Build<CActorTuneList>(ACTOR_TYPE_TUNELIST);
    DestroyOn(c.code);
    Click(At(list, c.x, c.y));
    EXPECT_TRUE(Ended());
    ForgetActor();
  }
  auto* list = Build<CActorTuneList>(ACTOR_TYPE_TUNELIST);
  DestroyOn(ACTOR_EVENT_ITEM_MOVED);
  ButtonDown(Row(list, 3));
  MoveMouse(Row(list, 3) + CSize(2, 2));
  ButtonUp(Row(list, 1));
  EXPECT_TRUE(Ended());
  EXPECT_EQ(::GetCapture(), HWND());
  ForgetActor();
  // On a repeat tick of a held arrow.
  list = Build<CActorTuneList>(ACTOR_TYPE_TUNELIST);
  ButtonDown(At(list, 142, 215));
  DestroyOn(ACTOR_EVENT_ITEM_SELECTED);
  Advance(600);
  EXPECT_TRUE(Ended());
  ForgetActor();
  ButtonUp(CPoint(0, 0));
}

}  // namespace
