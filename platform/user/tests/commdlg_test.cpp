/*
 * Exercises the common file and colour dialogs in a headless session, both answered by a policy
 * callback and actually shown and driven by scripted keys and clicks. SetUp builds a small C:\DOCS
 * tree and Request aims a record at it and at the fixture's buffers. A test sets a policy, calls
 * the dialog function, and then reads the buffers, the extended error, the request log or the
 * current directory. The policy stays set after a call, so TearDown removes it.
 */
#include "platform/user/commdlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/file.h"
#include "platform/testing/headless_session.h"
#include "platform/user/listbox.h"
#include "platform/user/tests/test_controls.h"

namespace {

using orv::testing::HeadlessSessionTest;
using orv::user::CommonDialogAnswer;
using orv::user::CommonDialogRequest;
using test_controls::PostPress;
using test_controls::ScriptedOwner;

// Pairs of description and pattern, each ended by a null, with an empty string ending the list:
// the final \0 plus the literal's own terminator. nFilterIndex counts the pairs from 1, so 2 means
// "*.ini;*.cfg".
constexpr char kFilter[] = "Text files (*.txt)\0*.txt\0Settings\0*.ini;*.cfg\0All files\0*.*\0";

std::vector<std::string> ListItems(HWND dialog, int id) {
  std::vector<std::string> items;
  int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = "";
    // LB_GETTEXT is given no buffer size, so items must stay under 64 characters.
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

std::string TextOf(HWND dialog, int id) {
  char text[128] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Characters are used as virtual key codes, which equal ASCII only for capital letters and digits,
// so names have to be passed in capitals. The code of '.' is that of the Delete key, hence
// VK_DECIMAL.
void Type(const std::string& keys) {
  for (char key : keys) PostPress(static_cast<WORD>(key == '.' ? VK_DECIMAL : key));
}

class CommonDialogTest : public HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    // Two files match the first filter and one does not, and the subfolder gives the dialog
    // somewhere to go. The contents do not matter.
    for (const char* file :
         {"DOCS\\ALPHA.TXT", "DOCS\\BETA.TXT", "DOCS\\NOTES.INI", "DOCS\\SUB\\INNER.TXT"}) {
      home_.WriteFile(file, "x");
    }
    // Starting outside C:\DOCS makes it visible whether a dialog has changed the current
    // directory.
    _chdir("C:\\WINDOWS");
    orv::user::ClearCommonDialogLog();
    orv::user::ClearMessageBoxLog();
  }
  void TearDown() override {
    // A policy left in place would answer the dialogs of later tests.
    orv::user::SetCommonDialogPolicy(nullptr);
    HeadlessSessionTest::TearDown();
  }

  // An open request on C:\DOCS for text files, into file_.
  OPENFILENAME Request(DWORD flags) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    // Serves both ways: text already in it is the proposed name, and the chosen path is written
    // over it.
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    ofn.lpstrFileTitle = title_;
    ofn.nMaxFileTitle = sizeof title_;
    ofn.lpstrInitialDir = "C:\\DOCS";
    ofn.Flags = flags;
    return ofn;
  }

  static std::string CurrentDir() {
    char buffer[128] = "";
    _getcwd(buffer, sizeof buffer);
    return buffer;
  }

  char file_[128] = "";
  char title_[32] = "";
};

TEST_F(CommonDialogTest, APolicyAnswersWithANameThatBecomesAFullPath) {
  orv::user::SetCommonDialogPolicy([](const CommonDialogRequest&) {
    CommonDialogAnswer answer;
    answer.ok = true;
    answer.file = "Report.Txt";
    return answer;
  });
  OPENFILENAME ofn = Request(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  ofn.nFilterIndex = 2;
  ofn.lpstrTitle = "Pick one";
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // The bare name is joined to the initial folder and put in lower case. SetUp makes no such file,
  // so a policy's name is taken even with OFN_FILEMUSTEXIST.
  EXPECT_STREQ(file_, "c:\\docs\\report.txt");
  EXPECT_STREQ(title_, "report.txt");
  // Offsets count from the start of the path: "c:\docs\" has 8 characters, and "report." adds 7,
  // so the extension starts at 15.
  EXPECT_EQ(ofn.nFileOffset, 8u);
  EXPECT_EQ(ofn.nFileExtension, 15u);
  EXPECT_EQ(CurrentDir(), "C:\\WINDOWS");

  auto log = orv::user::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, CommonDialogRequest::Kind::Open);
  EXPECT_EQ(log[0].title, "Pick one");
  EXPECT_EQ(log[0].folder, "c:\\docs");
  EXPECT_EQ(log[0].pattern, "*.ini;*.cfg");
  EXPECT_EQ(log[0].flags & OFN_FILEMUSTEXIST, OFN_FILEMUSTEXIST);
}

TEST_F(CommonDialogTest, TheResultFollowsTheFlagsAndTheBuffers) {
  // A policy's answer with the default extension, flags and buffer size, then the outcome. A null
  // extension means there is no default, and a null file means the buffer is not compared with a
  // path.
  struct Case {
    const char* answer;
    const char* extension;
    DWORD flags;
    DWORD size;
    BOOL result;
    DWORD error;
    const char* file;
  };
  const Case cases[] = {
      {"..\\up", "TXT", 0, 128, TRUE, 0, "c:\\up.txt"},
      {"D:\\other.bmp", "txt", 0, 128, TRUE, 0, "d:\\other.bmp"},
      {"sub\\inner.txt", nullptr, 0, 16, FALSE, FNERR_BUFFERTOOSMALL, nullptr},
      {"bad*name", nullptr, 0, 128, FALSE, FNERR_INVALIDFILENAME, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.answer);
    orv::user::SetCommonDialogPolicy([&](const CommonDialogRequest&) {
      CommonDialogAnswer answer;
      answer.ok = true;
      answer.file = test.answer;
      return answer;
    });
    // Clears the last case's result, which would otherwise be passed in as the proposed name.
    file_[0] = '\0';
    OPENFILENAME ofn = Request(test.flags);
    ofn.nMaxFile = test.size;
    ofn.lpstrDefExt = test.extension;
    EXPECT_EQ(GetSaveFileName(&ofn), test.result);
    EXPECT_EQ(CommDlgExtendedError(), test.error);
    if (test.file != nullptr) {
      EXPECT_STREQ(file_, test.file);
    }
    // When the buffer is too small, its first two bytes receive the size needed, terminator
    // included: 21 + 1 = 22.
    if (test.error == FNERR_BUFFERTOOSMALL) {
      WORD needed = 0;
      std::memcpy(&needed, file_, sizeof needed);
      EXPECT_EQ(needed, std::string("c:\\docs\\sub\\inner.txt").size() + 1);
    }
    if (test.extension != nullptr && test.result) {
      // The flag is set when the chosen extension is not the default one: clear for up.txt, set
      // for other.bmp.
      EXPECT_EQ((ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0,
                std::string(test.file).find(".txt") == std::string::npos);
    }
  }
  // Without OFN_NOCHANGEDIR the chosen file's folder became the current one (the home has no
  // drive D:, so C:\ stays).
  EXPECT_EQ(CurrentDir(), "C:\\");
}

TEST_F(CommonDialogTest, CancelAndBadRecordsFail) {
  // Headless without a policy: nobody to answer.
  OPENFILENAME ofn = Request(0);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // A cancel and an error both return FALSE; an extended error of 0 is what marks the cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

  COLORREF custom[16] = {};
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The array of 16 custom colours is required, so a null pointer is an error and not a cancel.
  cc.lpCustColors = nullptr;
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST_F(CommonDialogTest, APolicyChoosesAColourAndSeesTheCustomOnes) {
  orv::user::SetCommonDialogPolicy([](const CommonDialogRequest& request) {
    CommonDialogAnswer answer;
    answer.ok = true;
    // Answering with the caller's fourth custom colour proves that the array reached the request.
    answer.color = request.custom_colors.at(3);
    return answer;
  });
  COLORREF custom[16] = {};
  custom[3] = RGB(10, 20, 30);
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  auto log = orv::user::CommonDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, CommonDialogRequest::Kind::Color);
  // CC_RGBINIT makes rgbResult an input too: the log holds the starting colour, though the field
  // has since been overwritten with the answer.
  EXPECT_EQ(log[0].color, RGB(1, 2, 3));
}

TEST_F(CommonDialogTest, TheFileDialogListsTheFolderAndTakesATypedName) {
  orv::user::SetCommonDialogPolicy(orv::user::kShowCommonDialog);
  ScriptedOwner owner;
  // GetOpenFileName does not return until the dialog ends, so the script has to be set up before
  // the call.
  owner.Then([](HWND dialog) {
    EXPECT_EQ(TextOf(dialog, kFolderText), "c:\\docs");
    // The first filter hides notes.ini. Folders go in a list of their own, in brackets and with
    // the parent folder first.
    EXPECT_EQ(ListItems(dialog, kFileList), (std::vector<std::string>{"alpha.txt", "beta.txt"}));
    EXPECT_EQ(ListItems(dialog, kFolderList), (std::vector<std::string>{"[..]", "[sub]"}));
    EXPECT_EQ(TextOf(dialog, kFileNameEdit), "*.txt");
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kFileNameEdit));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kReadOnlyCheck)));
    char caption[16] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "Open");
    // The typed name replaces the pattern in the edit field, and lpstrDefExt completes it to
    // beta.txt.
    Type("BETA");
    PostPress(VK_RETURN);
  });
  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  ofn.hwndOwner = owner.hwnd();
  ofn.lpstrDefExt = "txt";
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "c:\\docs\\beta.txt");
  EXPECT_EQ(CurrentDir(), "C:\\DOCS");
}

TEST_F(CommonDialogTest, TheFileDialogWalksFoldersAndRefusesAMissingFile) {
  orv::user::SetCommonDialogPolicy(orv::user::kShowCommonDialog);
  ScriptedOwner owner;
  // Entering a folder's name opens that folder instead of ending the dialog, so the next step
  // finds the same dialog listing SUB.
  owner.Then([](HWND) {
    Type("SUB");
    PostPress(VK_RETURN);
  });
  owner.Then([](HWND dialog) {
    EXPECT_EQ(TextOf(dialog, kFolderText), "c:\\docs\\sub");
    EXPECT_EQ(ListItems(dialog, kFileList), (std::vector<std::string>{"inner.txt"}));
    Type("MISSING");
    PostPress(VK_RETURN);
  });
  owner.Then([](HWND dialog) {
    // Told, and still open.
    EXPECT_EQ(orv::user::MessageBoxLog().size(), 1u);
    EXPECT_TRUE(IsWindowVisible(dialog));
    PostPress(VK_ESCAPE);
  });
  OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST);
  ofn.hwndOwner = owner.hwnd();
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Walking into SUB has not moved the current directory, because the dialog was cancelled.
  EXPECT_EQ(CurrentDir(), "C:\\WINDOWS");
}

TEST_F(CommonDialogTest, TheColourDialogTakesAClickedSwatch) {
  orv::user::SetCommonDialogPolicy(orv::user::kShowCommonDialog);
  ScriptedOwner owner;
  owner.Then([](HWND dialog) {
    // The second swatch of the first row, in dialog units (22, 14) to (35, 23).
    RECT swatch{22, 14, 35, 23};
    // Dialog units depend on the dialog's font, so the pixel position is computed from the dialog
    // itself.
    MapDialogRect(dialog, &swatch);
    POINT middle{static_cast<std::int16_t>((swatch.left + swatch.right) / 2),
                 static_cast<std::int16_t>((swatch.top + swatch.bottom) / 2)};
    ClientToScreen(dialog, &middle);
    test_controls::PostClick(middle.x, middle.y);
    PostPress(VK_RETURN);
  });
  COLORREF custom[16] = {};
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner.hwnd();
  cc.lpCustColors = custom;
  ASSERT_TRUE(ChooseColor(&cc));
  // The click alone only selects; Return accepts it. Index 1 is the second basic colour, matching
  // the second swatch of the first row.
  EXPECT_EQ(cc.rgbResult, orv::user::BasicColors()[1]);
}

}  // namespace
