// The Shell page driven by input: timings and their labels, the tray, the font colours and the
// designs copied over the libraries the shell loads.
#include <filesystem>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resource.h"
#include "ucfg/shell_page.h"
#include "ucfg/tests/page_fixture.h"

namespace {

using vexaconf::testing::PageTest;

// The tests seed the store and the profile, open page 0, move sliders, boxes and lists by control
// id, press OK and compare the store, the profile and the files in C:\ORV. Times are kept in
// tenths of a second and shown as seconds. A design choice passes from the list index to the
// numbered file named in the [design] section, whose content replaces ORVBCKG.DLL or ORVICON.DLL.
// WriteDesigns and Pattern supply files whose contents can be told apart, and Ini reads the
// remembered choice.
constexpr const char* kPowerOff = "\\users\\default\\orv\\shell\\poweroffdelay";
constexpr const char* kActorHide = "\\users\\default\\orv\\shell\\actorhide";
constexpr const char* kButtonHide = "\\users\\default\\orv\\shell\\buttonhide";
constexpr const char* kButtonSelect = "\\users\\default\\orv\\shell\\buttonselect";
constexpr const char* kTray = "\\hardware\\devices\\cd\\tray";
constexpr const char* kSelColorHi = "\\users\\default\\orv\\shell\\selcolorhi";
constexpr const char* kSelColor = "\\users\\default\\orv\\shell\\selcolor";

class ShellPageTest : public PageTest {
protected:
  // Two background and two button-pad designs; the first of each is installed.
  void WriteDesigns() {
    // A design is tied together by its number: backfile1 names the source file, backname1 in the
    // language section the text for the list, and back=0 marks the installed one. kIni comes first
    // to keep the base settings, since this text becomes the whole profile.
    home_.WriteFile("WINDOWS\\ORVCFG.INI",
                    std::string(kIni) +
                        "[design]\r\nback=0\r\nicon=0\r\nbackfile0=BACK0.DLL\r\nbackfile1=BACK1.DLL\r\n"
                        "iconfile0=ICON0.DLL\r\niconfile1=ICON1.DLL\r\n"
                        "[English]\r\nbackname0=Classic\r\nbackname1=Marble\r\niconname0=Silver\r\niconname1=Gold\r\n");
    home_.WriteFile("ORV\\BACK0.DLL", "back zero");
    home_.WriteFile("ORV\\BACK1.DLL", Pattern(20000, 7));
    home_.WriteFile("ORV\\ICON0.DLL", "icon zero");
    home_.WriteFile("ORV\\ICON1.DLL", Pattern(30000, 11));
    // The installed libraries have the same bytes as design 0, so any change to them shows that
    // another design was copied.
    home_.WriteFile("ORV\\ORVBCKG.DLL", "back zero");
    home_.WriteFile("ORV\\ORVICON.DLL", "icon zero");
  }
  static std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // The i / 256 term makes neighbouring 256-byte blocks differ, so a block copied twice or out
    // of order is noticed. With seed 7, byte 0 is 0 and byte 256 is (1792 + 1) & 0xFF = 1.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * seed + i / 256) & 0xFF);
    return bytes;
  }
  // A key that was never written reads as "(none)", which a test can tell from a stored "0".
  std::string Ini(const char* key) const {
    char value[64] = "";
    GetPrivateProfileString("design", key, "(none)", value, sizeof value, "orvcfg.ini");
    return value;
  }
};

// The argument is in tenths. A zero after the point is dropped but the point stays, so 20 reads
// "2." and 45 reads "4.5".
TEST(ShellSeconds, ValueLabelsKeepTwoSignificantDigitsAndThePoint) {
  EXPECT_EQ(std::string(Shell::SecondsText(0)), "0.");
  EXPECT_EQ(std::string(Shell::SecondsText(20)), "2.");
  EXPECT_EQ(std::string(Shell::SecondsText(45)), "4.5");
  EXPECT_EQ(std::string(Shell::SecondsText(100)), "10.");
}

TEST_F(ShellPageTest, DefaultsAreWrittenAndShownInSeconds) {
  ASSERT_TRUE(Open(0));
  // Opening the page is enough to store the defaults; OK has not been pressed. The 20 tenths here
  // are the "2." checked on the label below.
  EXPECT_EQ(Value(kPowerOff), 20u);
  EXPECT_EQ(Value(kActorHide), 40u);
  EXPECT_EQ(Value(kButtonHide), 80u);
  EXPECT_EQ(Value(kButtonSelect), 10u);
  EXPECT_EQ(Read(kSelColor).type, CONFIG_DWORD);
  EXPECT_EQ(Value(kSelColor), 0x00FFFFFFu);
  EXPECT_EQ(Text(1058), "2.");
  EXPECT_EQ(Text(1049), "4.");
  EXPECT_EQ(Text(1065), "8.");
  EXPECT_EQ(Text(1073), "1.");
  EXPECT_EQ(Text(1063), "Sec");
  EXPECT_EQ(Text(1000), "Poweroff delay");
  // Every slider lies on its label's row, beside the colour boxes' column.
  const RECT box = RectOf(1029);
  for (auto [slider, label] : {std::pair{1020, 1000}, {1022, 1007}, {1026, 1005}, {1024, 1014}}) {
    const RECT s = RectOf(slider), l = RectOf(label);
    // The sliders must all be 132 wide, from 10 left of the colour box to 122 right of its edge,
    // and 20 high, starting 4 above their label.
    EXPECT_EQ(s.left, box.left - 10);
    EXPECT_EQ(s.right, box.left + 122);
    EXPECT_EQ(s.top, l.top - 4);
    EXPECT_EQ(s.bottom, l.top + 16);
  }
}

TEST_F(ShellPageTest, TheButtonBarNeverHidesBeforeThePanels) {
  PutWord(kPowerOff, 100);
  PutWord(kActorHide, 45);
  PutWord(kButtonHide, 80);
  PutWord(kButtonSelect, 0);
  ASSERT_TRUE(Open(0));
  EXPECT_EQ(Text(1058), "10.");
  EXPECT_EQ(Text(1049), "4.5");
  EXPECT_EQ(Text(1073), "0.");
  // The actor slider up to 9 seconds pushes the button bar from 8 to 9.
  SliderKeys(1022, VK_NEXT, 9);
  EXPECT_EQ(Text(1049), "9.");
  EXPECT_EQ(Text(1065), "9.");
  // The button bar down to 7 pulls the actor slider with it.
  SliderKeys(1026, VK_PRIOR, 4);
  EXPECT_EQ(Text(1065), "7.");
  EXPECT_EQ(Text(1049), "7.");
  // Moving the button bar up leaves the panels alone.
  SliderKeys(1026, VK_NEXT, 1);
  Ok();
  EXPECT_EQ(Value(kActorHide), 70u);
  EXPECT_EQ(Value(kButtonHide), 75u);
  EXPECT_EQ(Value(kPowerOff), 100u);
  EXPECT_EQ(Read(kButtonSelect).type, CONFIG_WORD);
}

TEST_F(ShellPageTest, TrayBothWaysAndUnknownColoursBecomeTheirBoxDefaults) {
  // Neither colour is offered by its box. On opening, box 1034 falls back to index 1 and box 1029
  // to index 0, and OK then stores the colours of those rows, 0x0000FF and 0x000000, in place of
  // the old values.
  PutDword(kSelColor, 0x000080);
  PutDword(kSelColorHi, 0x123456);
  ASSERT_TRUE(Open(0));
  EXPECT_EQ(Value(kTray), 1u);
  // The check box is the inverse of the stored value: a tray value of 1 shows unchecked, and
  // checking it stores 0.
  EXPECT_FALSE(Checked(1161));
  EXPECT_EQ(Selection(1034), 1);
  EXPECT_EQ(Selection(1029), 0);
  ClickItem(1161);
  Ok();
  EXPECT_EQ(Value(kTray), 0u);
  EXPECT_EQ(Value(kSelColor), 0x0000FFu);
  EXPECT_EQ(Value(kSelColorHi), 0x000000u);

  // This colour is in the list at index 6, so it comes back unchanged although the other box is
  // altered.
  PutDword(kSelColor, 0xFFFF00);
  ASSERT_TRUE(Open(0));
  EXPECT_TRUE(Checked(1161));
  EXPECT_EQ(Selection(1034), 6);
  ClickItem(1161);
  Select(1029, 3);
  Ok();
  EXPECT_EQ(Value(kTray), 1u);
  EXPECT_EQ(Value(kSelColor), 0xFFFF00u);
  EXPECT_EQ(Value(kSelColorHi), 0xFF0000u);
}

TEST_F(ShellPageTest, OnlyANewDesignIsCopiedAndExactly) {
  WriteDesigns();
  // A decoy with the name of a design file lies in the directory that becomes current below; its
  // content must never reach the installed library.
  home_.WriteFile("WINDOWS\\BACK1.DLL", "not this one");
  ASSERT_TRUE(Open(0));
  ASSERT_EQ(Count(1032), 2);
  EXPECT_EQ(Selection(1032), 0);
  EXPECT_EQ(Selection(1037), 0);
  Ok();
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG.DLL") == "back zero");
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVICON.DLL") == "icon zero");

  // The program started elsewhere still installs beside the shell.
  ASSERT_EQ(_chdir("C:\\WINDOWS"), 0);
  ASSERT_TRUE(Open(0));
  Select(1032, 1);
  Select(1037, 1);
  Ok();
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing tens of thousands of binary bytes.
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG.DLL") == Pattern(20000, 7));
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVICON.DLL") == Pattern(30000, 11));
  EXPECT_EQ(Ini("back"), "1");
  EXPECT_EQ(Ini("icon"), "1");
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("WINDOWS\\ORVBCKG.DLL")));
  // A file with '$' in its extension would be a leftover of the copying, so none may remain beside
  // the libraries.
  for (const auto& entry : std::filesystem::directory_iterator(home_.OnC("ORV"))) {
    EXPECT_EQ(entry.path().extension().string().find('$'), std::string::npos) << entry.path();
  }
}

TEST_F(ShellPageTest, AFailedCopyLeavesTheLibraryTheShellLoads) {
  WriteDesigns();
  // Two different failures are prepared: the background's source file is gone, and the button
  // pad's 200000 bytes exceed the 100000 that may be written before the disk counts as full.
  std::filesystem::remove(home_.OnC("ORV\\BACK1.DLL"));
  home_.WriteFile("ORV\\ICON1.DLL", Pattern(200000, 11));
  ASSERT_TRUE(Open(0));
  Select(1032, 1);
  Select(1037, 1);
  // The disk fills up during the copy of the button pad, well after the profile's and the
  // store's own writes.
  orv::dos::testing::FailWritesAfter(100000);
  Ok();
  // The simulated failure is switched off before the results are examined, so that it cannot reach
  // later writes.
  orv::dos::testing::FailWritesAfter(-1);
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG.DLL") == "back zero");
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVICON.DLL") == "icon zero");
  // The choice is remembered all the same.
  EXPECT_EQ(Ini("back"), "1");
  // Profile and library may therefore disagree after a failure: the profile names design 1 while
  // design 0 is still installed.
  EXPECT_EQ(Ini("icon"), "1");
  for (const auto& entry : std::filesystem::directory_iterator(home_.OnC("ORV"))) {
    EXPECT_EQ(entry.path().extension().string().find('$'), std::string::npos) << entry.path();
  }
}

TEST_F(ShellPageTest, ADesignListWithoutSelectionChangesNothing) {
  // No names in the language section: empty lists.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", std::string(kIni) + "[design]\r\nback=0\r\n");
  home_.WriteFile("ORV\\ORVBPAD.DLL", "pad");
  home_.WriteFile("ORV\\ORVBCKG.DLL", "back zero");
  ASSERT_TRUE(Open(0));
  EXPECT_EQ(Count(1032), 0);
  // With no row selected there is no design number to store. OK must leave back at 0 and must not
  // create the missing icon key.
  EXPECT_EQ(Selection(1032), -1);
  Ok();
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG.DLL") == "back zero");
  EXPECT_EQ(Ini("back"), "0");
  EXPECT_EQ(Ini("icon"), "(none)");
}

TEST_F(ShellPageTest, TheShippedDesignsInstallAsTheLibrariesTheShellLoads) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI",
                  std::string(kIni) +
                      "[design]\r\nback=0\r\nicon=0\r\nbackfile0=ORVBCKG0.DLL\r\nbackfile1=ORVBCKG1.DLL\r\n"
                      "backfile2=ORVBCKG2.DLL\r\n[English]\r\nbackname0=Night blue\r\nbackname1=Forest green\r\n"
                      "backname2=Ruby red\r\n");
  for (const char* file : {"ORVBCKG.DLL", "ORVBCKG0.DLL", "ORVBCKG1.DLL", "ORVBCKG2.DLL"}) home_.InstallModule(file);
  // Design 0 is the shell's own; the others hold the same pictures in other colours.
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG0.DLL") == home_.ReadFile("ORV\\ORVBCKG.DLL"));
  EXPECT_FALSE(home_.ReadFile("ORV\\ORVBCKG1.DLL") == home_.ReadFile("ORV\\ORVBCKG.DLL"));
  EXPECT_FALSE(home_.ReadFile("ORV\\ORVBCKG2.DLL") == home_.ReadFile("ORV\\ORVBCKG1.DLL"));

  // A shell running beside the sheet holds the library it loaded.
  const HINSTANCE running = LoadLibrary("orvbckg.dll");
  ASSERT_GE(running.value(), 32);
  const HRSRC picture = FindResource(running, MAKEINTRESOURCE(1), RT_BITMAP);
  ASSERT_TRUE(picture);
  // The resource handle and its size are noted now, to be compared once the file on disk has been
  // replaced.
  const DWORD size = SizeofResource(running, picture);
  ASSERT_TRUE(Open(0));
  EXPECT_EQ(Count(1032), 3);
  Select(1032, 2);
  Ok();
  EXPECT_TRUE(home_.ReadFile("ORV\\ORVBCKG.DLL") == home_.ReadFile("ORV\\ORVBCKG2.DLL"));
  // Replacing the file must not disturb the module already loaded: the same handle and size are
  // still found through the old instance.
  EXPECT_EQ(FindResource(running, MAKEINTRESOURCE(1), RT_BITMAP), picture);
  EXPECT_EQ(SizeofResource(running, picture), size);
  // The old instance must go first. Loading a module that is still loaded would only return it
  // again, and the new file would not be read.
  FreeLibrary(running);

  // The next start loads the new design.
  const HINSTANCE next = LoadLibrary("orvbckg.dll");
  ASSERT_GE(next.value(), 32);
  EXPECT_TRUE(FindResource(next, MAKEINTRESOURCE(1), RT_BITMAP));
  FreeLibrary(next);
}

}  // namespace
