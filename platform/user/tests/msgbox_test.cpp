/*
 * Checks message boxes in the two ways they can be answered. With a policy function, or with none
 * and no user, the answer comes back without a window, and the requests can be read from a log.
 * With kShowMessageBox a real box opens and MessageBox does not return until it is answered, so
 * ScriptedOwner must have its step queued beforehand. The step reads the box while it exists and
 * posts the input that ends it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/headless_session.h"
#include "platform/user/tests/test_controls.h"

namespace {

using namespace test_controls;
using orv::testing::HeadlessSessionTest;
using orv::user::MessageBoxRequest;

class MessageBoxTest : public HeadlessSessionTest {};

TEST_F(MessageBoxTest, ThePolicyAnswersAndEveryRequestIsLogged) {
  HWND owner =
      CreateWindow("#32770", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The two answers differ so that the checks show the request's text really reached the policy.
  orv::user::SetMessageBoxPolicy(
      [](const MessageBoxRequest& request) { return request.text == "Save?" ? IDNO : IDRETRY; });
  EXPECT_EQ(MessageBox(owner, "Save?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Disc error", nullptr, MB_RETRYCANCEL), IDRETRY);
  std::vector<MessageBoxRequest> log = orv::user::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].owner, owner);
  EXPECT_EQ(log[0].caption, "Editor");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(log[1].caption, "Error");  // the caption Win16 gives a box without one
  // Without a policy and without a user, the default button answers; no window is made.
  orv::user::SetMessageBoxPolicy(nullptr);
  // The second button of Yes and No is No.
  EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // WindowTree gives the windows as text, so a box with this caption would be found in it.
  EXPECT_EQ(WindowTree().find("\"y\""), std::string::npos);
  DestroyWindow(owner);
}

TEST_F(MessageBoxTest, DefaultAnswersFollowTheDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  };
  // The default button picks the answer: the third of Abort, Retry and Ignore is Ignore. A default
  // past the last button, as with MB_OK and MB_DEFBUTTON3, still gives an answer the box offers.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON3, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {0x000F, IDOK},  // no such set of buttons
  };
  for (const Case& c : cases) EXPECT_EQ(orv::user::DefaultAnswer(c.type), c.answer) << c.type;
}

// The real box: shown, laid out, and answered with the mouse or the keyboard.
class ShownMessageBoxTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    WNDCLASS info{};
    if (!GetClassInfo(nullptr, "BUTTON", &info)) {
      // Until the real control is there, the stand-in plays it.
      Register();
      WNDCLASS button{};
      // A global class can be used by the code of any module, so the box finds this button too.
      button.style = CS_GLOBALCLASS;
      button.lpfnWndProc = ButtonProc;
      button.lpszClassName = "BUTTON";
      RegisterClass(&button);
    }
    orv::user::SetMessageBoxPolicy(orv::user::kShowMessageBox);
  }
};

// Looks at direct children only and compares the whole text, with the & of the mnemonic. Null if
// there is no such button.
HWND ButtonWithText(HWND box, const char* wanted) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[32] = "";
    GetWindowText(child, text, sizeof text);
    if (std::string(text) == wanted) return child;
  }
  return nullptr;
}

TEST_F(ShownMessageBoxTest, AClickOnAButtonAnswers) {
  ScriptedOwner owner;
  RECT box_rect{};
  std::string caption;
  std::vector<std::string> buttons;
  // The values are copied out here because the box is gone when MessageBox returns.
  owner.Then([&](HWND box) {
    GetWindowRect(box, &box_rect);
    char text[32] = "";
    GetWindowText(box, text, sizeof text);
    caption = text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      GetWindowText(child, text, sizeof text);
      buttons.push_back(text);
    }
    PostClickOn(ButtonWithText(box, "&No"));
  });
  EXPECT_EQ(MessageBox(owner.hwnd(), "Delete the file?", "Files", MB_YESNOCANCEL | MB_ICONQUESTION),
            IDNO);
  EXPECT_EQ(caption, "Files");
  // The children come in the order the buttons are laid out, so this checks the order as well as
  // the texts.
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  // Centred on the screen.
  EXPECT_NEAR((box_rect.left + box_rect.right) / 2, 320, 1);
  // The middle of a 640 by 480 screen is 320, 240. One pixel of tolerance allows for a box of odd
  // size.
  EXPECT_NEAR((box_rect.top + box_rect.bottom) / 2, 240, 1);
  // The owner is disabled while the box is up and has to be enabled again afterwards.
  EXPECT_FALSE(owner.enabled_while_idle);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
}

TEST_F(ShownMessageBoxTest, KeysAnswerWithTheDefaultButtonOrCancel) {
  struct Case {
    UINT type;
    WORD key;
    int answer;
  };
  // Enter takes the default button, the first if none is named. Escape answers Cancel where there
  // is one, and OK in a box with nothing but OK.
  const Case cases[] = {
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_OKCANCEL, VK_RETURN, IDOK},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_OK, VK_ESCAPE, IDOK},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_RETURN, IDIGNORE},
  };
  for (const Case& c : cases) {
    ScriptedOwner owner;
    owner.Then([&](HWND) { PostPress(c.key); });
    EXPECT_EQ(MessageBox(owner.hwnd(), "Text", "Caption", c.type), c.answer)
        << c.type << " " << c.key;
  }
}

TEST_F(ShownMessageBoxTest, ASystemModalBoxIsTopmost) {
  ScriptedOwner owner;
  DWORD ex_style = 0;
  owner.Then([&](HWND box) {
    // Read while the box is open; the Enter posted next closes it.
    ex_style = static_cast<DWORD>(GetWindowLong(box, GWL_EXSTYLE));
    PostPress(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner.hwnd(), "Stop", "System", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL), IDOK);
  EXPECT_NE(ex_style & WS_EX_TOPMOST, 0u);
}

}  // namespace
