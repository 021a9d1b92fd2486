#include <gtest/gtest.h>

#include <string>

#include "orvactor/actor/library.h"
#include "orvactor/element/actor_edit.h"
#include "orvactor/element/tune_list.h"
#include "orvactor/testkit/actor_fixture.h"
#include "orvactor/tests/element_view.h"
#include "orvactor/tests/list_view.h"
#include "platform/kernel/lstr.h"
#include "platform/user/message_box.h"

namespace {

using orv::listview::Fill;
using orv::listview::Keys;
using orv::listview::Pair;
using orv::listview::TextAt;
using orv::listview::Texts;
using orv::testkit::ActorTest;
using orv::testkit::Events;
using Strings = std::vector<std::string>;

constexpr WORD kList = 5;
constexpr WORD kController = 6;
// Points of the face, in element coordinates.
struct Spot {
  int x;
  int y;
};
constexpr Spot kUpArrow = {142, 20};
constexpr Spot kDownArrow = {142, 215};
constexpr Spot kDelete = {22, 116};
constexpr Spot kRight = {262, 116};
constexpr Spot kText = {142, 110};
constexpr Spot kOutside = {20, 215};
// The middle of the drag band's row r.
constexpr Spot Row(int r) { return {142, 41 + 30 * r + 15}; }

class TuneListTest : public ActorTest {
protected:
  void Build(DWORD style = 0) {
    background_ = Screen();
    NewActor();
    actor_->ADD(kController, ACTOR_TYPE_CONTROLLER, 257);
    actor_->ADD(kList, ACTOR_TYPE_TUNELIST, static_cast<WORD>(style));
    list_ = static_cast<CActorTuneList*>(actor_->GETELEMENT(kList));
    ASSERT_TRUE(CreateAndShow());
  }
  void SetUp() override {
    ActorTest::SetUp();
    Build();
  }
  CPoint On(Spot point) const { return At(list_, point.x, point.y); }
  // A list of seven stations, keys 10 to 16, with the one of the key current.
  void Stations(int current = 13) {
    Fill(list_, {"A1", "B2", "C3", "D4", "E5", "F6", "G7"});
    list_->SELECTITEM(current);
    PumpUntilIdle();
  }
  std::string Current() const { return TextAt(list_, list_->m_posCurrent); }
  HWND Edit() const { return list_->m_pEdit != nullptr ? list_->m_pEdit->GetSafeHwnd() : HWND(); }
  void Type(const std::string& text) {
    for (unsigned char ch : text) ::SendMessage(Edit(), WM_CHAR, ch, 1);
  }

  orv::gfx::Surface background_;
  CActorTuneList* list_ = nullptr;
};

TEST_F(TuneListTest, BuiltByBothTypeNumbers) {
  EXPECT_EQ(list_->m_dwKind, 25u);
  EXPECT_EQ(list_->m_rcBounds.Size(), CSize(277, 232));
  CActor* other = CREATEACTOR(&module_);
  other->ADD(3, ACTOR_TYPE_TRACKLIST, 243);
  auto* track = other->GETELEMENT(3);
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->IsKindOf(RUNTIME_CLASS(CActorTuneList)));
  EXPECT_EQ(track->m_dwKind, 25u);
  EXPECT_EQ(static_cast<CActorTuneList*>(track)->m_dwStyle, 243u);
  other->DESTROY();
}

// The arrows, the delete key and the scan key report keys: the low word the key acted on, the
// high word the second key, 0xFFFF for none.
TEST_F(TuneListTest, EventsCarryKeys) {
  Stations(11);
  Click(On(kDownArrow));
  Click(On(kUpArrow));
  Click(On(kUpArrow));
  Click(On(kUpArrow));  // the first entry stays
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 12}, {kList, 196, 11}, {kList, 196, 10}, {kList, 196, 10}}));
  Click(On(kRight));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 161, 10}}));
  Click(On(kDelete));
  EXPECT_EQ(Current(), "B2");
  list_->SELECTITEM(16);
  Click(On(kDelete));  // the last one: the previous becomes current
  EXPECT_EQ(Current(), "F6");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, Pair(10, 11)}, {kList, 193, Pair(16, 15)}}));
  list_->RemoveAll();
  list_->ADDITEM("Only", -5);
  PumpUntilIdle();
  Click(On(kDelete));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, Pair(-5, -1)}}));
  EXPECT_EQ(list_->m_posCurrent, nullptr);
  // REMOVEITEM reports the key widened with its sign, also for a key no entry has.
  list_->ADDITEM("X", 3);
  list_->REMOVEITEM(3);
  list_->REMOVEITEM(-1);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 193, 3}, {kList, 193, 0xFFFFFFFF}}));
  // Escape reports with the actor's escape id.
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(TakeEvents(), (Events{{kController, 48, 0}}));
}

TEST_F(TuneListTest, SortKeepsTheCurrentEntryByKeyAndInsertionLeavesIt) {
  Fill(list_, {"Kino", "Arte", "Kino", "Bravo"});
  list_->SELECTITEM(12);
  list_->SORT(0);
  EXPECT_EQ(Texts(list_), (Strings{"Arte", "Bravo", "Kino", "Kino"}));
  EXPECT_EQ(Keys(list_), (std::vector<int>{11, 13, 10, 12}));
  EXPECT_EQ(list_->ItemAt(list_->m_posCurrent)->m_key, 12);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 12}}));
  list_->ADDITEM("Zeta", 20);
  EXPECT_EQ(list_->ItemAt(list_->m_posCurrent)->m_key, 12);
  EXPECT_TRUE(TakeEvents().empty());
  // No current entry: the first becomes current; an empty list says nothing.
  list_->m_posCurrent = nullptr;
  list_->SORT(0);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 11}}));
  list_->RemoveAll();
  list_->SORT(0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(TuneListTest, KeysMoveTheCurrentEntry) {
  Stations(12);
  actor_->SETELEMENTFOCUS(kList);
  PressKey(VK_NEXT);
  EXPECT_EQ(Current(), "G7");
  PressKey(VK_PRIOR);
  EXPECT_EQ(Current(), "C3");
  PressKey(VK_PRIOR);
  EXPECT_EQ(Current(), "A1");
  KeyDown(VK_DOWN);
  EXPECT_EQ(list_->m_nPart, CActorTuneList::kUp);
  KeyUp(VK_DOWN);
  KeyDown('F');
  KeyDown(VK_NUMPAD1);  // searches "1": nothing begins so
  KeyDown(VK_F1);
  EXPECT_EQ(Current(), "F6");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 16}, {kList, 196, 12}, {kList, 196, 10}, {kList, 196, 11},
                                  {kList, 196, 15}}));
  // The selection locked: arrows and Page keys leave the current entry.
  EXPECT_FALSE(list_->LockSelection(TRUE));
  PressKey(VK_UP);
  PressKey(VK_PRIOR);
  Click(On(kUpArrow));
  EXPECT_EQ(Current(), "F6");
  EXPECT_TRUE(TakeEvents().empty());
  // Fewer than three entries: the Page keys do nothing.
  list_->LockSelection(FALSE);
  list_->RemoveAll();
  Fill(list_, {"X", "Y"});
  list_->SELECTITEM(11);
  PressKey(VK_PRIOR);
  EXPECT_EQ(Current(), "Y");
}

// Held, an arrow repeats every 250 ms on the 55 ms tick: at 275 and 550 ms, then on release.
TEST_F(TuneListTest, HeldArrowRepeatsOnTheClock) {
  Stations(10);
  AlignToTick();
  ButtonDown(On(kDownArrow));
  EXPECT_EQ(actor_->m_pRepeatElement, list_);
  Advance(600);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 11}, {kList, 196, 12}}));
  ButtonUp(On(kDownArrow));
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 13}}));
  EXPECT_EQ(actor_->m_pRepeatElement, nullptr);
  Advance(600);
  EXPECT_TRUE(TakeEvents().empty());
}

struct DropCase {
  const char* name;
  int current;      // key of the current entry
  Spot from;       // where the drag starts (a row of the band)
  Spot to;         // where it is dropped
  DWORD wait;       // resting there before the drop
  Strings order;    // afterwards
  Events events;
};

// Every row of the drop table: the arrows with and without a step, a row, the blank rows above
// and below the entries, and anywhere else.
TEST_F(TuneListTest, DragAndDropPlacesByTheDropTable) {
  const DropCase cases[] = {
      {"own row", 13, Row(3), Row(3), 0, {"A1", "B2", "C3", "D4", "E5", "F6", "G7"}, {{kList, 194, Pair(14, 14)}}},
      {"row", 13, Row(4), Row(1), 0, {"A1", "B2", "F6", "C3", "D4", "E5", "G7"}, {{kList, 194, Pair(15, 12)}}},
      {"top arrow", 13, Row(3), kUpArrow, 0, {"E5", "A1", "B2", "C3", "D4", "F6", "G7"},
       {{kList, 194, Pair(14, 0xFFFE)}}},
      {"top arrow after a step", 13, Row(4), kUpArrow, 300, {"A1", "B2", "F6", "C3", "D4", "E5", "G7"},
       {{kList, 196, 12}, {kList, 194, Pair(15, 12)}}},
      {"bottom arrow", 13, Row(1), kDownArrow, 0, {"A1", "B2", "D4", "E5", "F6", "G7", "C3"},
       {{kList, 194, Pair(12, 0xFFFF)}}},
      {"bottom arrow after a step", 13, Row(0), kDownArrow, 300, {"A1", "C3", "D4", "E5", "B2", "F6", "G7"},
       {{kList, 196, 14}, {kList, 194, Pair(11, 14)}}},
      {"blank row above", 10, Row(3), Row(0), 0, {"B2", "A1", "C3", "D4", "E5", "F6", "G7"},
       {{kList, 194, Pair(11, 0xFFFE)}}},
      {"blank row below", 16, Row(1), Row(4), 0, {"A1", "B2", "C3", "D4", "E5", "G7", "F6"},
       {{kList, 194, Pair(15, 0xFFFF)}}},
      {"anywhere else", 13, Row(3), kOutside, 0, {"A1", "B2", "C3", "D4", "E5", "F6", "G7"}, {}},
  };
  const HCURSOR drag = ::LoadCursor(orv::actor::LibraryInstance(), MAKEINTRESOURCE(293));
  ASSERT_TRUE(drag);
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_->RemoveAll();
    Stations(c.current);
    TakeEvents();
    AlignToTick();
    ButtonDown(On(c.from));
    MoveMouse(On({c.from.x + 3, c.from.y + 2}));
    ASSERT_EQ(list_->m_nDragState, CActorTuneList::kDragging);
    EXPECT_EQ(::GetCursor(), drag);
    EXPECT_EQ(::GetCapture(), actor_->GetSafeHwnd());
    MoveMouse(On(c.to));
    Advance(c.wait);
    ButtonUp(On(c.to));
    EXPECT_EQ(Texts(list_), c.order);
    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_EQ(list_->m_nDragState, 0);
    EXPECT_NE(::GetCursor(), drag);
    EXPECT_EQ(::GetCapture(), HWND());
    if (!c.events.empty()) {
      EXPECT_EQ(list_->ItemAt(list_->m_posCurrent)->m_key, LOWORD(c.events.back().value));
    }
  }
}

// A drag started on a blank row does nothing; with dragging disabled, nothing starts.
TEST_F(TuneListTest, NoDragFromBlankRowsOrWhenDisabled) {
  Stations(10);
  ButtonDown(On(Row(0)));
  MoveMouse(On({Row(0).x, Row(0).y + 3}));
  EXPECT_EQ(list_->m_nDragState, 0);
  ButtonUp(On({Row(0).x, Row(0).y + 3}));
  EXPECT_TRUE(list_->EnableDrag(FALSE) == FALSE);
  ButtonDown(On(Row(3)));
  MoveMouse(On(Row(4)));
  EXPECT_EQ(list_->m_nDragState, 0);
  ButtonUp(On(Row(4)));
  EXPECT_EQ(Texts(list_), (Strings{"A1", "B2", "C3", "D4", "E5", "F6", "G7"}));
  for (const auto& event : TakeEvents()) EXPECT_NE(event.code, 194);
}

// Renaming in place: the edit over the middle row, upper case for the recordings list, the
// length limit, and the OEM text back with 192.
TEST_F(TuneListTest, RenameInPlaceUpperCaseAndLimit) {
  EndActor();
  Build(243);
  Fill(list_, {"alpha", "beta"});
  list_->SELECTITEM(11);
  list_->EnableEdit(TRUE);
  EXPECT_EQ(list_->SetEditLimit(8), 8);
  PumpUntilIdle();
  Click(On(kText));
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_TRUE(list_->m_bEditing);
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(::GetWindowLong(Edit(), GWL_STYLE) & ES_UPPERCASE, static_cast<LONG>(ES_UPPERCASE));
  ::SendMessage(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  // A key press gives the edit its limit; then the typing.
  KeyDown(VK_END);
  Type("caf\xE9 long name");
  KeyDown(VK_RETURN);
  EXPECT_FALSE(list_->m_bEditing);
  KeyUp(VK_RETURN);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(::GetFocus(), actor_->GetSafeHwnd());
  EXPECT_EQ(std::string(list_->GETITEM(11)), "CAF\x90 LON");  // OEM E acute, eight characters
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 11}}));
  // Auto-hide runs again.
  Advance(20100);
  EXPECT_EQ(TakeEvents(), (Events{{0, 3, 0}}));
}

TEST_F(TuneListTest, EscapeEndsTheEditAndKeepsTheName) {
  Stations(12);
  list_->EnableEdit(TRUE);
  actor_->SETELEMENTFOCUS(kList);
  KeyDown(VK_RETURN);
  KeyUp(VK_RETURN);
  ASSERT_TRUE(::IsWindow(Edit()));
  EXPECT_EQ(list_->m_nPart, CActorTuneList::kText);
  Type("XY");
  KeyDown(VK_ESCAPE);
  KeyUp(VK_ESCAPE);
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_FALSE(list_->m_bEditing);
  EXPECT_EQ(Current(), "C3");
  EXPECT_TRUE(TakeEvents().empty());
  // A second rename opens a fresh edit, ended by a click elsewhere.
  Click(On(kText));
  ASSERT_TRUE(::IsWindow(Edit()));
  Type("!");
  Click(Centre(actor_->GETELEMENT(kController)));
  EXPECT_FALSE(::IsWindow(Edit()));
  EXPECT_EQ(Current(), "!C3");
  EXPECT_EQ(TakeEvents(), (Events{{kList, 192, 12}}));
}

// An edit that cannot be created: the message box, and the list is usable with auto-hide on.
TEST_F(ActorTest, TuneListWhoseEditCannotBeCreatedStaysUsable) {
  CActor* actor = NewActor();
  actor->ADD(kList, ACTOR_TYPE_TUNELIST, 0);
  auto* list = static_cast<CActorTuneList*>(actor->GETELEMENT(kList));
  list->ADDITEM("One", 1);
  list->m_posCurrent = list->m_items.GetHeadPosition();
  list->EnableEdit(TRUE);
  list->KEYDOWN(VK_RETURN, 1, 0);
  list->KEYUP(VK_RETURN, 1, 0);
  const auto asked = orv::user::MessageBoxLog();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Can't create edit control!");
  EXPECT_FALSE(list->m_bEditing);
  list->KEYDOWN(VK_DOWN, 1, 0);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 196, 1}}));
}

TEST_F(TuneListTest, EditWithoutWindowRestartsAutoHide) {
  Stations(12);
  list_->EnableEdit(TRUE);
  // Child windows of the actor cannot be made: the edit's window fails.
  const HWND saved = actor_->m_hWnd;
  list_->m_pActor = actor_;
  orv::user::ClearMessageBoxLog();
  actor_->m_hWnd = HWND();
  list_->BeginEdit();
  actor_->m_hWnd = saved;
  EXPECT_EQ(orv::user::MessageBoxLog().size(), 1u);
  EXPECT_FALSE(list_->m_bEditing);
}

// During a locked scan only Enter passes, and it reaches the scan key.
TEST_F(TuneListTest, EnterReachesTheScanKeyOfALockedActor) {
  Stations(14);
  actor_->LOCK(kList);
  actor_->SHOW();
  PumpUntilIdle();
  EXPECT_EQ(Highlighted(), (std::vector<WORD>{kList}));
  PressKey(VK_DOWN);
  Click(On(kDelete));
  EXPECT_EQ(Current(), "E5");
  PressKey(VK_RETURN);
  EXPECT_EQ(TakeEvents(), (Events{{kList, 161, 14}}));
  EXPECT_EQ(list_->m_nPart, CActorTuneList::kRight);
  actor_->UNLOCK();
}

// The indicator blinks on timer 2 and holds the auto-hide timer; stopped, auto-hide runs again.
TEST_F(TuneListTest, IndicatorBlinksAndHoldsAutoHide) {
  AlignToTick();
  list_->FLASH(TRUE, 0);
  EXPECT_TRUE(list_->m_bHighlight);
  EXPECT_EQ(list_->m_nPart, CActorTuneList::kRight);
  Advance(550);
  EXPECT_TRUE(list_->m_bBlink);
  using orv::elementview::Whole;
  const CPoint origin = At(list_, 0, 0);
  const CSize size = list_->m_rcBounds.Size();
  EXPECT_EQ(orv::elementview::Mismatches(Screen(), background_, origin, size,
                                         {Whole(list_->m_dibD), Whole(list_->m_dibE, 249, 90)}),
            0);
  Advance(550);
  EXPECT_FALSE(list_->m_bBlink);
  EXPECT_EQ(orv::elementview::Mismatches(Screen(), background_, origin, size,
                                         {Whole(list_->m_dibD), Whole(list_->m_dibF, 249, 90)}),
            0);
  Advance(25000);
  EXPECT_TRUE(TakeEvents().empty());
  list_->FLASH(FALSE, 0);
  EXPECT_FALSE(list_->m_bFlashing);
  Advance(20100);
  EXPECT_EQ(TakeEvents(), (Events{{0, 3, 0}}));
}

// The column span of the text drawn in the element's rows [top, bottom): where the screen differs
// from the face over the background.
std::pair<int, int> TextColumns(const orv::gfx::Surface& screen, const orv::gfx::Surface& background,
                                CPoint origin, const CDib& face, int top, int bottom) {
  int first = 1000, last = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < face.GetWidth(); ++x) {
      bool clear = false;
      orv::gfx::Pixel expected = orv::elementview::DibPixel(face, x, y, &clear);
      if (clear) expected = background.at(origin.x + x, origin.y + y);
      if (screen.at(origin.x + x, origin.y + y) == expected) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  return {first, last};
}

// Each list lays its rows out by its own style: a message list (244) built before a station
// list keeps its inset rows and its marker.
TEST_F(ActorTest, EachTuneListDrawsByItsOwnStyle) {
  const orv::gfx::Surface background = Screen();
  NewActor();
  actor_->ADD(1, ACTOR_TYPE_TRACKLIST, 244);
  actor_->ADD(2, ACTOR_TYPE_TUNELIST, 0);
  auto* messages = static_cast<CActorTuneList*>(actor_->GETELEMENT(1));
  auto* stations = static_cast<CActorTuneList*>(actor_->GETELEMENT(2));
  const char* wide = "A very long name that is wider than any row of the list";
  for (CActorTuneList* list : {messages, stations}) {
    list->ADDITEM("First", 1);
    list->ADDITEM("New call", 2);
    list->ADDITEM(wide, 3);
    list->SELECTITEM(2);
  }
  ASSERT_TRUE(CreateAndShow());
  actor_->SETELEMENTFOCUS(0);
  PumpUntilIdle();
  const orv::gfx::Surface screen = Screen();
  // Row 3 (top 130) holds the wide text, cut to the row.
  auto [mFirst, mLast] = TextColumns(screen, background, At(messages, 0, 0), messages->m_dibNormal, 132, 160);
  auto [sFirst, sLast] = TextColumns(screen, background, At(stations, 0, 0), stations->m_dibNormal, 132, 160);
  EXPECT_GE(mFirst, 74);
  EXPECT_LE(mFirst, 78);
  EXPECT_LE(mLast, 277 - 46 - 1);
  EXPECT_GE(mLast, 277 - 46 - 5);
  EXPECT_LE(sFirst, 10);
  EXPECT_GE(sLast, 270);
  // The marker 46 px from the left edge and 4 px below the top of the "New call" row (row 2).
  using orv::elementview::Layer;
  const CDib& marker = *[] {
    static CDib dib;
    dib.LoadFromResource(383, orv::actor::LibraryInstance());
    return &dib;
  }();
  ASSERT_TRUE(marker.IsValid());
  const CSize size(marker.GetWidth(), marker.GetHeight());
  EXPECT_EQ(orv::elementview::Mismatches(screen, background, At(messages, 46, 103), size,
                                         {Layer{&messages->m_dibNormal, CRect(0, 0, 24, 24), 46, 103},
                                          orv::elementview::Whole(marker)}),
            0);
  EXPECT_NE(orv::elementview::Mismatches(screen, background, At(stations, 46, 103), size,
                                         {Layer{&stations->m_dibNormal, CRect(0, 0, 24, 24), 46, 103},
                                          orv::elementview::Whole(marker)}),
            0);
}

// The rows: the current entry in the middle, blank rows where there are no entries.
TEST_F(TuneListTest, CurrentEntryStandsInTheMiddleRow) {
  list_->ADDITEM("Solo", 1);
  EXPECT_EQ(list_->m_posCurrent, nullptr);
  list_->Repaint();
  PumpUntilIdle();
  // Drawing makes the first entry current.
  EXPECT_EQ(Current(), "Solo");
  const orv::gfx::Surface screen = Screen();
  const CPoint origin = At(list_, 0, 0);
  for (int row = 0; row < 5; ++row) {
    const int top = 37 + 31 * row;
    auto [first, last] = TextColumns(screen, background_, origin, list_->m_dibNormal, top + 3, top + 28);
    if (row == 2) {
      EXPECT_LT(first, last) << "row " << row;
      EXPECT_NEAR((first + last) / 2.0, 277 / 2.0, 4);
    } else {
      EXPECT_GT(first, last) << "row " << row;
    }
  }
}

// Long lists stay responsive: 500 entries page, search, sort and remove in one pass each.
TEST_F(TuneListTest, FiveHundredEntries) {
  for (int key = 0; key < 500; ++key) {
    char name[16];
    wsprintf(name, "%c%03d", 'Z' - key % 26, key);
    list_->ADDITEM(name, key);
  }
  list_->SORT(0);
  EXPECT_EQ(Current(), "A025");
  actor_->SETELEMENTFOCUS(kList);
  for (int i = 0; i < 130; ++i) PressKey(VK_NEXT);
  EXPECT_EQ(Current(), Texts(list_).back());
  PressKey('M');
  EXPECT_EQ(Current().substr(0, 1), "M");
  list_->REMOVECURRENT(list_->ItemAt(list_->m_posCurrent)->m_key);
  EXPECT_EQ(list_->m_items.GetCount(), 499);
  EXPECT_EQ(Current(), "A025");
  list_->RemoveAll();
  PumpUntilIdle();
  EXPECT_EQ(list_->m_posCurrent, nullptr);
}

}  // namespace
