/*
 * Drives the settings library as a client would: the modules are loaded, the entry is fetched by
 * ordinal, and each request goes through it with a filled record. The surroundings are set up per
 * test, as ini files in a headless session's home folder, mixers registered by name and simulated
 * cards attached to ports. Profile files can be rewritten between two calls, since the services
 * read them again at each request. Load must run before call_ or write_ is used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/orvcfg.h"
#include "outside/aci/aci_chip.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/ports/ports.h"
#include "platform/testing/headless_session.h"
#include "support/qx_setng/qx_setng.h"

namespace {

// Mixers known only by their names.
void UseMixers(std::initializer_list<const char*> names) {
  // The old list goes first, so the names given are the whole list; their order counts, because
  // detection stops at the first name it knows.
  orv::mm::ClearMixers();
  for (const char* name : names) orv::mm::RegisterMixer({name});
}

// Holds the loaded modules and the procedures taken from them; a test calls Load itself, so that
// it can prepare files beforehand.
class SettingsTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("QX_SETNG.DLL");
    // Hello differs between the two languages, so a result shows which section was read. The
    // doubled backslash puts a backslash and an n into the file, not a line feed.
    WriteIni("[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nAppPath=C:\\ORV\r\n[Locale]\r\nLanguage=Deutsch\r\n"
             "[English]\r\nHello=Hello\\nworld\r\n[Deutsch]\r\nHello=Hallo\\nWelt\r\n");
    // The length is given because a string built from the bare literal would end at its first zero
    // byte and be empty.
    home_.WriteFile("ORV\\ORVCFG.DAT", std::string("\0\0", 2));
    orv::mm::ClearMixers();
  }
  void TearDown() override {
    // The mixer list lives outside the loaded modules, so it is emptied here to keep one test's
    // cards out of the next.
    orv::mm::ClearMixers();
    HeadlessSessionTest::TearDown();
  }
  void WriteIni(const std::string& text) { home_.WriteFile("WINDOWS\\ORVCFG.INI", text); }
  void Load() {
    config_ = LoadLibrary("ORVCFG.DLL");
    settings_ = LoadLibrary("QX_SETNG.DLL");
    // A handle below 32 is an error code and not a module, so the look-ups below must not run with
    // it.
    ASSERT_GE(settings_.value(), 32);
    call_ = reinterpret_cast<QXSETTINGSPROC>(GetProcAddress(settings_, MAKEINTRESOURCE(ORD_QX_SETTINGS)));
    write_ = reinterpret_cast<CONFIGWRITEITEMPROC>(GetProcAddress(config_, "CONFIGWRITEITEM"));
  }
  // The length excludes the terminator, as in the service's own write of this item.
  void SetRecordingPath(const std::string& path) {
    write_("\\users\\default\\orv\\recording\\path", CONFIG_STRING, path.c_str(), static_cast<WORD>(path.size()));
  }
  // Text and profile requests share one record and differ in the flags alone; the sub-request
  // stays 0, which a text insists on.
  LONG Text(const char* section, const char* key, char* buffer, WORD size, WORD flags = QX_SET_TEXT) {
    QXTEXTREQUEST request{section, key, buffer, size};
    return call_(flags, 0, QX_SETTINGS_GENERAL, &request);
  }

  HINSTANCE config_, settings_;
  QXSETTINGSPROC call_ = nullptr;
  CONFIGWRITEITEMPROC write_ = nullptr;
};

TEST_F(SettingsTest, TextsComeInTheCurrentLanguageWithLineBreaks) {
  Load();
  char text[64];
  EXPECT_EQ(Text(nullptr, "Hello", text, sizeof text), QX_SET_OK);
  EXPECT_STREQ(text, "Hallo \nWelt");
  EXPECT_EQ(Text("English", "Hello", text, sizeof text), QX_SET_OK);
  EXPECT_STREQ(text, "Hello \nworld");
  EXPECT_EQ(Text("English", "Hello", text, 8), QX_SET_OK);
  EXPECT_STREQ(text, "Hello \n");  // cut before the replacement: seven characters
  // The new file has no [Locale] section, so the language falls back to its default. It also shows
  // that no text is remembered from the earlier calls.
  WriteIni("[Misc]\r\n[English]\r\nHello=Hi\r\n");
  EXPECT_EQ(Text(nullptr, "Hello", text, sizeof text), QX_SET_OK);  // English by default
  EXPECT_STREQ(text, "Hi");
}

TEST_F(SettingsTest, AMissingTextGivesItsKeyCutAndTerminated) {
  Load();
  char text[16];
  // The filling makes a missing terminator visible: without it the text would run on into #
  // characters.
  std::memset(text, '#', sizeof text);
  // Size 6 leaves 6 - 2 = 4 characters of the key.
  EXPECT_EQ(Text(nullptr, "NoSuchKey", text, 6), QX_SET_FAILED);
  EXPECT_STREQ(text, "NoSu");
  // Size 1 would give -1 characters; the count is held at 0 and the result is an empty, terminated
  // text.
  EXPECT_EQ(Text(nullptr, "NoSuchKey", text, 1), QX_SET_FAILED);
  EXPECT_STREQ(text, "");
  // The key has 11 characters and 14 would fit, so it comes back whole, with its line break
  // replaced just as in a text that was found.
  EXPECT_EQ(Text(nullptr, "Line\\nbreak", text, sizeof text), QX_SET_FAILED);
  EXPECT_STREQ(text, "Line \nbreak");
  EXPECT_EQ(Text(nullptr, nullptr, text, sizeof text), QX_SET_FAILED);
  EXPECT_EQ(Text(nullptr, "Hello", text, 0), QX_SET_FAILED);
}

// The same record is used with the profile flag, where neither the current language nor the key
// steps in for something missing.
TEST_F(SettingsTest, ProfileStringsNeedASection) {
  Load();
  char text[64];
  EXPECT_EQ(Text("Misc", "AppPath", text, sizeof text, QX_SET_PROFILE), QX_SET_OK);
  EXPECT_STREQ(text, "C:\\ORV");
  EXPECT_EQ(Text(nullptr, "AppPath", text, sizeof text, QX_SET_PROFILE), QX_SET_FAILED);
  EXPECT_EQ(Text("Misc", "Nothing", text, sizeof text, QX_SET_PROFILE), QX_SET_FAILED);
}

TEST_F(SettingsTest, RequestsAreChosenByTypeAndFlags) {
  Load();
  QXMSGBOXREQUEST box{nullptr, "Caption", "Something went wrong", MB_OK | MB_ICONSTOP};
  EXPECT_EQ(call_(QX_SET_MESSAGEBOX, 0, 0, &box), QX_SET_FAILED);  // not shown without sub-request bit 4
  EXPECT_TRUE(orv::user::MessageBoxLog().empty());
  // Flags 3 is a message box, not a text.
  EXPECT_EQ(call_(QX_SET_TEXT | QX_SET_MESSAGEBOX, 4, 0, &box), QX_SET_FAILED);
  auto asked = orv::user::MessageBoxLog();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Caption");
  EXPECT_EQ(asked[0].text, "Something went wrong");
  EXPECT_EQ(asked[0].type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
  char text[16];
  QXTEXTREQUEST request{nullptr, "Hello", text, sizeof text};
  // The first type has a low word of 0 and would pass for a general request if its high word were
  // ignored; the others are types without a service.
  for (DWORD type : {DWORD{0x00010000}, DWORD{5}, DWORD{11}, DWORD{13}}) {
    EXPECT_EQ(call_(QX_SET_TEXT, 0, type, &request), QX_SET_FAILED) << type;
  }
  EXPECT_EQ(call_(QX_SET_TEXT, 1, 0, &request), QX_SET_FAILED);  // a text wants sub-request 0
  // This is not the sound card's request of flags 0 and sub-request 8, so the answer is a plain 0
  // and no mixer is asked.
  EXPECT_EQ(call_(1, 0, QX_SETTINGS_SOUNDCARD, nullptr), 0);
}

// Each case is one way through the check, with the answer and the RecPath it must leave behind. An
// absent recording item differs from an empty one: the first gives QX_INSTALL_NO_RECPATH, the
// second QX_INSTALL_OK.
TEST_F(SettingsTest, InstallationCheck) {
  // The folder must really exist, since the check looks for it on the disk and does not just
  // compare texts.
  std::filesystem::create_directories(home_.OnC("REC"));
  struct Case {
    const char* what;
    std::string ini;
    bool data_file;
    std::optional<std::string> recording;
    LONG result;
    std::string rec_path;  // RecPath written
  } cases[] = {
      {"complete", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n", true, "C:\\REC\\", QX_INSTALL_OK, "C:\\REC"},
      {"no data file", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n", false, "C:\\REC", QX_INSTALL_NO_DATAFILE, ""},
      {"no CfgPath", "[Misc]\r\n", true, "C:\\REC", QX_INSTALL_FATAL, ""},
      {"no recording path", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n", true, std::nullopt, QX_INSTALL_NO_RECPATH, ""},
      {"empty recording path", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\n", true, "", QX_INSTALL_OK, ""},
      {"recording path gone, application folder there",
       "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nAppPath=C:\\ORV\r\n", true, "C:\\GONE", QX_INSTALL_RECPATH_RESET,
       "C:\\ORV"},
      {"neither", "[Misc]\r\nCfgPath=C:\\ORV\\ORVCFG.DAT\r\nAppPath=C:\\ALSOGONE\r\n", true, "C:\\GONE",
       QX_INSTALL_FATAL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Replacing the whole file also removes a RecPath written by the case before, so an empty
    // RecPath below means that this case wrote none.
    WriteIni(c.ini);
    // The cases share one home folder, so each puts the data file in place or removes it, whatever
    // the previous one left.
    if (c.data_file) {
      home_.WriteFile("ORV\\ORVCFG.DAT", std::string("\0\0", 2));
    } else {
      std::filesystem::remove(home_.OnC("ORV\\ORVCFG.DAT"));
    }
    Load();
    // Deleting the whole branch clears the recording path of the case before; otherwise the case
    // without one would find it.
    write_("\\users", CONFIG_DELETE, nullptr, 0);
    if (c.recording) SetRecordingPath(*c.recording);
    // The sub-request 77 and the null record show that the check uses neither.
    EXPECT_EQ(call_(QX_SET_INSTALLCHECK, 77, 0, nullptr), c.result);
    char rec_path[64];
    GetPrivateProfileString("Misc", "RecPath", "", rec_path, sizeof rec_path, "orvcfg.ini");
    EXPECT_EQ(std::string(rec_path), c.rec_path);
    // A reset must reach the configuration as well as the ini file, so the item is read back too.
    if (c.result == QX_INSTALL_RECPATH_RESET) {
      char now[64] = "";
      auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config_, "CONFIGREADITEM"));
      read("\\users\\default\\orv\\recording\\path", CONFIG_STRING, now, sizeof now);
      EXPECT_STREQ(now, "C:\\ORV");
    }
    // Load runs again in the next round, so both modules are let go here, in the reverse order of
    // their loading.
    FreeLibrary(settings_);
    FreeLibrary(config_);
  }
}

// Goes through the mixer names and the card's answers within one loaded library; detection starts
// afresh at each call, so mixers and cards can be exchanged in between.
TEST_F(SettingsTest, SoundCardsByTheirMixerAndTheirAnswer) {
  Load();
  auto detect = [this] { return call_(0, 8, QX_SETTINGS_SOUNDCARD, nullptr); };
  EXPECT_EQ(detect(), QX_CARD_NONE);  // no mixers

  auto card = std::make_shared<orv::outside::AciChip>('C');
  // Three ports from the base are attached, as detection uses base for commands, base + 1 for data
  // and base + 2 for the status.
  orv::ports::Attach(0x354, 3, card);
  // The unknown first name must be passed over and not end the search.
  UseMixers({"Some Mixer", "vexaSOUND Mixer (354)"});
  EXPECT_EQ(detect(), QX_CARD_ACI_C);  // nothing at 0x344, then the card at 0x354

  orv::ports::DetachAll();
  auto old_card = std::make_shared<orv::outside::AciChip>('B');
  orv::ports::Attach(0x344, 3, old_card);
  EXPECT_EQ(detect(), QX_CARD_ACI_AB);

  // A mixer listed earlier decides without a port being touched.
  std::size_t touched = old_card->accesses().size();
  UseMixers({"Mwave Mixer Driver", "vexaSOUND Mixer (354)"});
  EXPECT_EQ(detect(), QX_CARD_MWAVE);
  EXPECT_EQ(old_card->accesses().size(), touched);

  UseMixers({"Mwave Mixer Audio Driver"});
  // The device text needs to begin with the id in hexadecimal, in either case: 0X9001 matches, and
  // so does 0x9000 with more text behind it, but 0x9003 and an empty text do not.
  for (auto [device, id] : std::initializer_list<std::pair<const char*, LONG>>{
           {"0X9001", QX_CARD_MWAVE_9001}, {"0x9000, first", QX_CARD_MWAVE_9000}, {"0x9003", QX_CARD_NONE}, {"", QX_CARD_NONE}}) {
    home_.WriteFile("WINDOWS\\VEXA.INI", std::string("[COMMUNICATION]\r\nDeviceID=") + device + "\r\n");
    EXPECT_EQ(detect(), id) << device;
  }
}

TEST_F(SettingsTest, TheCardTheInstallationDescribesIsFound) {
  // The simulated card takes its port and revision from this file, so it is written before the
  // card is installed; revision B answers as QX_CARD_ACI_AB.
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[SoundCard]\r\nPort=0x354\r\nRevision=B\r\n");
  orv::outside::InstallSoundCard();
  Load();
  EXPECT_EQ(call_(0, 8, QX_SETTINGS_SOUNDCARD, nullptr), QX_CARD_ACI_AB);
}

// The wait before the identify command already fails, so no later wait adds to the time: two ports
// with ten tries of 50 ms make 1000 ms.
TEST_F(SettingsTest, ABusyCardIsGivenUpAfterTenTriesAtEachPort) {
  Load();
  orv::ports::Attach(0x344, 3, std::make_shared<orv::outside::AciChip>('A', true));
  orv::ports::Attach(0x354, 3, std::make_shared<orv::outside::AciChip>('A', true));
  UseMixers({"vexaSOUND Mixer (354)"});
  DWORD before = GetTickCount();
  EXPECT_EQ(call_(0, 8, QX_SETTINGS_SOUNDCARD, nullptr), QX_CARD_NONE);
  EXPECT_EQ(GetTickCount() - before, 2 * 10 * 50u);
}

// Fields count from 1: in this line field 3 is 9, field 4 is 0, field 5 is 30, field 6 is 49 and
// field 11 is the dial mode.
TEST_F(SettingsTest, TelephoneLocation) {
  Load();
  const std::string line = "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",1,\"\"";
  home_.WriteFile("WINDOWS\\TELEPHON.INI",
                  "[Locations]\r\nCurrentLocation=0,1\r\nLocation1=" + line + "\r\nLocation2=2,\"Short\",1,2,3\r\n");
  QXLOCATION location{};
  EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, &location), QX_SET_OK);
  EXPECT_EQ(location.dwDialMode, 1u);
  EXPECT_STREQ(location.szOutside, "9");
  EXPECT_STREQ(location.szLongDistance, "0");
  EXPECT_STREQ(location.szAreaCode, "30");
  EXPECT_STREQ(location.szCountryCode, "49");

  // The dial mode is the one thing written: its digit turns from 1 to 0 and the rest of the line,
  // quotes and empty fields included, must come back unchanged.
  location.dwDialMode = 0;
  EXPECT_EQ(call_(0, 1, QX_SETTINGS_LOCATION, &location), QX_SET_OK);
  char written[128];
  GetPrivateProfileString("Locations", "Location1", "", written, sizeof written, "telephon.ini");
  EXPECT_EQ(std::string(written), "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",0,\"\"");

  // A line with too few fields is refused and the record stays as it was.
  WritePrivateProfileString("Locations", "CurrentLocation", "0,2", "telephon.ini");
  QXLOCATION untouched{};
  std::strcpy(untouched.szOutside, "keep");
  EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, &untouched), QX_SET_FAILED);
  EXPECT_STREQ(untouched.szOutside, "keep");
  // No line at all: nothing to do.
  WritePrivateProfileString("Locations", "CurrentLocation", "0,7", "telephon.ini");
  EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, &untouched), QX_SET_OK);
  EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, nullptr), QX_SET_FAILED);
}

// Reading and writing differ in what they need: a read wants its fields, while a write puts the
// whole line back and so needs all of it.
TEST_F(SettingsTest, LocationLinesThatCannotBeWrittenBackAreLeftAsTheyAre) {
  Load();
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      // Every field the call needs is whole; only a further field runs past what a read takes.
      {"cut when read", "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",1,\"\",\"" +
                            std::string(600, 'x') + "\""},
      {"no dial-mode digit", "1,\"Home\",\"9\",\"0\",\"30\",49,0,0,0,\"\",,\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home_.WriteFile("WINDOWS\\TELEPHON.INI",
                    "[Locations]\r\nCurrentLocation=0,1\r\nLocation1=" + c.line + "\r\n");
    QXLOCATION location{};
    // The fields can be read ...
    EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, &location), QX_SET_OK);
    EXPECT_STREQ(location.szAreaCode, "30");
    // ... but a write would lose or break the line.
    location.dwDialMode = 1;
    EXPECT_EQ(call_(0, 1, QX_SETTINGS_LOCATION, &location), QX_SET_FAILED);
    // The line is looked for together with its line end, so a shortened one would not pass for the
    // original.
    EXPECT_NE(home_.ReadFile("WINDOWS\\TELEPHON.INI").find("Location1=" + c.line + "\r\n"),
              std::string::npos);
  }
}

TEST_F(SettingsTest, ALocationFieldLongerThanItsSlotIsCut) {
  Load();
  const std::string area(200, '7');
  home_.WriteFile("WINDOWS\\TELEPHON.INI",
                  "[Locations]\r\nCurrentLocation=0,1\r\nLocation1=1,\"Home\",\"9\",\"0\",\"" + area +
                      "\",49,0,0,0,\"\",1,\"\"\r\n");
  QXLOCATION location{};
  // With no zero bytes in the record beforehand, the terminators found afterwards must come from
  // the call.
  std::memset(&location, 0x55, sizeof location);
  EXPECT_EQ(call_(0, 2, QX_SETTINGS_LOCATION, &location), QX_SET_OK);
  // Of the 200 digits 127 fit into the slot of 128, with the terminator behind them.
  EXPECT_EQ(std::string(location.szAreaCode), area.substr(0, sizeof location.szAreaCode - 1));
  EXPECT_STREQ(location.szCountryCode, "49");  // the next slot is whole
  EXPECT_STREQ(location.szLongDistance, "0");
}

}  // namespace
