// The set-up helper's stand-in on an empty home and on one that has its own settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/orvcfg.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/registry/winreg.h"
#include "platform/testing/headless_session.h"

namespace {

// Each test prepares home_ with drivers and settings, runs the helper, and then looks at what it
// left in files, INI keys and the configuration store. No driver is installed here, so a test that
// expects a device key has to install its driver before RunHelper.
class OrvaddTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    HeadlessSessionTest::SetUp();
    home_.InstallModule("ORVCFG.DLL");
    home_.InstallModule("ORVADD.EXE");
  }
  void RunHelper() {
    // WinExec reports failure with values below 32. A failed ASSERT leaves only this function, so
    // the calling test still goes on to its own checks.
    ASSERT_GE(WinExec("ORVADD", SW_SHOWNORMAL).value(), 32);
    // The messages are pumped until nothing is left to do, so that the checks after RunHelper see
    // the helper's finished work.
    PumpUntilIdle();
  }
  // The default is an empty string, so a missing key and an empty one look the same to the caller.
  // A value longer than 127 characters comes back cut off. A file name without a path, such as
  // orvcfg.ini, is looked up in the Windows directory.
  std::string Profile(const char* section, const char* key, const char* file) {
    char value[128] = "";
    GetPrivateProfileString(section, key, "", value, sizeof value, file);
    return value;
  }
};

TEST_F(OrvaddTest, AnEmptyHomeGetsItsFilesFoldersAndStore) {
  RunHelper();
  EXPECT_EQ(Profile("Misc", "CfgPath", "orvcfg.ini"), "C:\\ORV\\ORVCFG.DAT");
  EXPECT_EQ(Profile("Misc", "ORVPath", "orvcfg.ini"), "C:\\ORV");
  EXPECT_EQ(Profile("Misc", "RecPath", "orvcfg.ini"), "C:\\ORV\\RECORD");
  EXPECT_EQ(Profile("Locale", "Language", "orvcfg.ini"), "English");
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\WIN.INI")));
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\SYSTEM.INI")));
  EXPECT_TRUE(std::filesystem::is_directory(home_.OnC("ORV\\RECORD")));
  // These values come from the template of HARDWARE.INI, which the helper writes where a home has
  // none. Other tests put their own file there first.
  EXPECT_EQ(Profile("SoundCard", "Port", "C:\\ORV\\DEMO\\HARDWARE.INI"), "0x344");
  EXPECT_EQ(Profile("Graphics", "Card", "C:\\ORV\\DEMO\\HARDWARE.INI"), "26");
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("ORV\\DEMO\\WORLD.INI")));
  // The store's data file, with the recording path, where the INI file says.
  EXPECT_NE(home_.ReadFile("ORV\\ORVCFG.DAT").find("C:\\ORV\\RECORD"), std::string::npos);
  // The demo tuner's station sounds, as the build made them.
  for (const char* name : {"CLASSIC.WAV", "ORVLIVE.WAV", "VEXAFM.WAV"}) {
    // A RIFF file starts with these four letters. Taking the first four characters of an empty
    // string is allowed, so an empty file fails the comparison and throws nothing.
    EXPECT_EQ(home_.ReadFile(std::string("ORV\\") + name).substr(0, 4), "RIFF") << name;
  }
  // The demonstration phone's tones, answers, greeting and messages, and its phone list, whose
  // numbers are the demo phone book's in the order of the answers.
  for (const char* name : {"WINDOWS\\beep0.wav", "WINDOWS\\free_pdm.wav", "WINDOWS\\klick.wav",
                           "ORV\\TAM\\MSG\\e_msg.wav", "ORV\\TAM\\MSG\\s_msg.wav",
                           "ORV\\TAM\\MSG\\GREETING.WAV", "ORV\\TAM\\RECORD\\MSG0003.WAV"}) {
    EXPECT_EQ(home_.ReadFile(name).substr(0, 4), "RIFF") << name;
  }
  // Each list entry takes two nodes, the name at 2n and the number at 2n + 1. So usrnode7 is the
  // number of entry 3, as 2 * 3 + 1 = 7.
  EXPECT_EQ(Profile("40003", "usrnode0", "orvcfg.ini"), "\\users\\default\\orv\\phone\\list\\0\\name,Anna,STRING");
  EXPECT_EQ(Profile("40003", "usrnode1", "orvcfg.ini"),
            "\\users\\default\\orv\\phone\\list\\0\\number,+49 (30) 5550123,STRING");
  EXPECT_EQ(Profile("40003", "usrnode7", "orvcfg.ini"),
            "\\users\\default\\orv\\phone\\list\\3\\number,+49 (30) 5550177,STRING");
}

// Just one of the two drivers is installed, so the store must name that one and leave out the
// other.
TEST_F(OrvaddTest, InstalledDriversGetTheirDeviceKeys) {
  home_.InstallModule("QXWAVE.DRV");
  RunHelper();
  std::string data = home_.ReadFile("ORV\\ORVCFG.DAT");
  EXPECT_NE(data.find("QXWAVE.DRV"), std::string::npos);
  EXPECT_EQ(data.find("QXRADIO.DRV"), std::string::npos);  // not installed: no key
}

// The three files are written before the helper runs, and its defaults must not replace anything
// in them. Keys that the INI file lacks are still added: CfgPath is not among the lines written
// here, yet it has to be there afterwards.
TEST_F(OrvaddTest, WhatAHomeHasStaysAsItIs) {
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Locale]\r\nLanguage=Deutsch\r\n[Misc]\r\nRecPath=C:\\TAPES\r\n");
  home_.WriteFile("WINDOWS\\WIN.INI", "[windows]\r\nload=mine\r\n");
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\nCard=0\r\n");
  RunHelper();
  EXPECT_EQ(Profile("Locale", "Language", "orvcfg.ini"), "Deutsch");
  EXPECT_EQ(Profile("Misc", "RecPath", "orvcfg.ini"), "C:\\TAPES");
  EXPECT_EQ(Profile("Misc", "CfgPath", "orvcfg.ini"), "C:\\ORV\\ORVCFG.DAT");
  EXPECT_EQ(home_.ReadFile("WINDOWS\\WIN.INI"), "[windows]\r\nload=mine\r\n");
  EXPECT_EQ(home_.ReadFile("ORV\\DEMO\\HARDWARE.INI"), "[Graphics]\r\nCard=0\r\n");
  // A second run changes nothing. The store writes a node's children in its map's order, which
  // a reload may turn round, so the file is compared as the bytes it holds.
  std::string data = home_.ReadFile("ORV\\ORVCFG.DAT");
  RunHelper();
  std::string again = home_.ReadFile("ORV\\ORVCFG.DAT");
  // Sorting takes the order out of the comparison. A byte that was added, lost or changed still
  // makes the two strings differ.
  std::sort(data.begin(), data.end());
  std::sort(again.begin(), again.end());
  EXPECT_TRUE(again == data);
}

TEST_F(OrvaddTest, TheSimulatedGraphicsBoardIsTheInstallationsCard) {
  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Graphics]\r\nCard=1299\r\nTVOut=0\r\n");
  RunHelper();
  const HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  ASSERT_GE(config.value(), 32);
  // The function is fetched by its ordinal here and by its name in some other tests, so both ways
  // into the library are used.
  const auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
  ASSERT_NE(read, nullptr);
  DWORD card = 0;
  // Starting at 7 shows that the 0 expected below was really read from the store and is not just
  // the starting value.
  WORD available = 7;
  EXPECT_EQ(read("\\hardware\\devices\\graphic\\id", CONFIG_DWORD, &card, sizeof card), CONFIG_OK);
  EXPECT_EQ(read("\\hardware\\devices\\graphic\\tvout_available", CONFIG_WORD, &available, sizeof available), CONFIG_OK);
  EXPECT_EQ(card, 1299u);
  EXPECT_EQ(available, 0);
  FreeLibrary(config);
}

// Installing the driver file is all the test does. The file name, the device id and the port
// settings must then come from the helper's defaults.
TEST_F(OrvaddTest, AnInstalledRemoteControlDriverGetsItsKeyAndSettings) {
  home_.InstallModule("QXREMOTE.DRV");
  RunHelper();
  // The store as the programs after the helper see it.
  HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  ASSERT_GE(config.value(), 32);
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, "ConfigReadItem"));
  ASSERT_NE(read, nullptr);
  char file[32] = "";
  EXPECT_EQ(read("\\software\\orv\\remotemouse\\filename", CONFIG_STRING, file, sizeof file), CONFIG_OK);
  EXPECT_STREQ(file, "QXREMOTE.DRV");
  DWORD id = 0;
  EXPECT_EQ(read("\\hardware\\devices\\remotemouse\\id", CONFIG_DWORD, &id, sizeof id), CONFIG_OK);
  EXPECT_EQ(id, 0xB001u);
  WORD com = 0;
  WORD delay = 0;
  // The results of these two reads are not checked. Both variables start at 0, so a value that was
  // not read shows up against the expected 2 and 50.
  read("\\hardware\\devices\\remotemouse\\com", CONFIG_WORD, &com, sizeof com);
  read("\\hardware\\devices\\remotemouse\\delay", CONFIG_WORD, &delay, sizeof delay);
  EXPECT_EQ(com, 2);
  EXPECT_EQ(delay, 50);
  FreeLibrary(config);
}

// After the store's keys, this test compares two files the helper installs: each channel of
// WORLD.INI must be one that a band of VexaTV.DAT can reach.
TEST_F(OrvaddTest, TheTvDriverGetsItsDeviceKeyBoardAndChannelTable) {
  home_.InstallModule("QXTV.DRV");
  RunHelper();
  const HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  ASSERT_GE(config.value(), 32);
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
  char text[32] = {};
  // The buffer is zeroed and its last byte is kept back from the read, so the text stays
  // terminated whatever its length.
  ASSERT_EQ(read("\\software\\orv\\tv\\filename", CONFIG_STRING, text, sizeof text - 1), CONFIG_OK);
  EXPECT_EQ(std::string(text), "QXTV.DRV");
  DWORD board = 0;
  ASSERT_EQ(read("\\hardware\\devices\\tv\\id", CONFIG_DWORD, &board, sizeof board), CONFIG_OK);
  EXPECT_EQ(board, 0x8513u);
  FreeLibrary(config);

  // Every channel of the world lies in a band of the default table, within 250 kHz of its grid.
  const char* table = "C:\\WINDOWS\\VexaTV.DAT";
  const UINT bands = GetPrivateProfileInt("Default", "ChannelEntries", 0, table);
  ASSERT_GT(bands, 0u);
  int channels = 0;
  // The sections are numbered from TV1 without gaps, and the first one lacking a Frequency ends
  // the loop. The count is checked afterwards, because an empty world would otherwise pass with
  // nothing compared.
  for (int n = 1;; ++n) {
    const std::string section = "TV" + std::to_string(n);
    char value[32] = {};
    GetPrivateProfileString(section.c_str(), "Frequency", "", value, sizeof value, "C:\\ORV\\DEMO\\WORLD.INI");
    if (value[0] == '\0') break;
    ++channels;
    const long long frequency = std::stoll(value);
    bool covered = false;
    for (UINT band = 1; band <= bands && !covered; ++band) {
      char line[64] = {};
      GetPrivateProfileString("Default", ("Channel" + std::to_string(band)).c_str(), "", line, sizeof line, table);
      char first = 0, last = 0;
      int from = 0, to = 0;
      long long start = 0, step = 0;
      // A band line holds a first and last letter, a first and last number, the start and the
      // step, the last two in kHz. The search stops at the band that covers the channel, so lines
      // after it are not parsed for that channel.
      ASSERT_EQ(std::sscanf(line, "%c %c %d %d %lld %lld", &first, &last, &from, &to, &start, &step), 6) << line;
      // The band spans one step for each pairing of letter and number. For "C C 21 22 471250 8000"
      // that is 2 * 1 * 8000 = 16000 kHz, so it ends at 487250 kHz, given here in Hz.
      const long long end = (start + (to - from + 1) * (last - first + 1) * step) * 1000;
      const long long offset = frequency - start * 1000;
      const long long off_grid = offset % (step * 1000);
      // The remainder may lie just above a grid point or just below the next one. With a start of
      // 471250 kHz and a step of 8000, a channel at 479.0 MHz has a remainder of 7750000 and is
      // 250000 Hz short of the next point, so it counts. The test for offset >= 0 is needed
      // because a negative offset gives a remainder that is never above 250000.
      covered = offset >= 0 && frequency < end && (off_grid <= 250000 || step * 1000 - off_grid <= 250000);
    }
    EXPECT_TRUE(covered) << section << " at " << frequency << " Hz";
  }
  EXPECT_GT(channels, 0);
}

TEST_F(OrvaddTest, NoDeviceKeyForADriverThatIsNotInstalled) {
  RunHelper();
  const HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
  DWORD info = 0;
  // Only the result code matters here: any answer other than CONFIG_OK means that the item is not
  // there to be read.
  EXPECT_NE(read("\\software\\orv\\tv\\filename", CONFIG_QUERY, &info, sizeof info), CONFIG_OK);
  EXPECT_NE(read("\\hardware\\devices\\tv\\id", CONFIG_QUERY, &info, sizeof info), CONFIG_OK);
  FreeLibrary(config);
  // The channel table is installed all the same, for a driver added later; so are the teletext
  // driver's fonts with their licence.
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\VexaTV.DAT")));
  for (const char* file : {"vexacur.ttf", "vexaline.ttf", "vexafont.txt"}) {
    // file_size throws when the file is missing, so this checks its presence too. The limit of
    // 1000 bytes rules out an empty or stub file.
    EXPECT_GT(std::filesystem::file_size(home_.OnC(std::string("WINDOWS\\SYSTEM\\") + file)), 1000u) << file;
  }
}

// Runs the helper once for each choice of phone driver and reads the keys that depend on it. The
// template must give the same result as Driver=tapi, and only the demo driver brings an answering
// machine.
TEST_F(OrvaddTest, ThePhoneKeyNamesTheDriverTheDemoHardwareChooses) {
  struct Case {
    const char* hardware;  // the demo HARDWARE.INI, nullptr for the template
    const char* file;
    DWORD id;  // 0: none written
    bool machine;
  };
  const Case cases[] = {
      {nullptr, "QXTAPI.DRV", 0x9400, false},
      {"[Phone]\r\nDriver=tapi\r\n", "QXTAPI.DRV", 0x9400, false},
      {"[Phone]\r\nDriver=demo\r\n", "QXFON_DM.DRV", 0, true},
      {"[Phone]\r\nDriver=dsp\r\n", "QXPHONE.DRV", 0x9000, false},
      {"[Phone]\r\nDriver=none\r\n", "", 0, false},
  };
  for (const Case& c : cases) {
    const std::string what = c.hardware != nullptr ? c.hardware : "(template)";
    // The helper keeps what it finds, so the store and the hardware file of the round before have
    // to go first. Otherwise the second case would still see the keys of the first. In a round
    // where a file does not exist, remove just returns false.
    std::filesystem::remove(home_.OnC("ORV\\ORVCFG.DAT"));
    std::filesystem::remove(home_.OnC("ORV\\DEMO\\HARDWARE.INI"));
    if (c.hardware != nullptr) home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", c.hardware);
    // All three drivers are present in each round, so the choice can depend on nothing but the
    // hardware file.
    home_.InstallModule("QXTAPI.DRV");
    home_.InstallModule("QXFON_DM.DRV");
    home_.InstallModule("QXPHONE.DRV");
    RunHelper();
    HINSTANCE config = LoadLibrary("ORVCFG.DLL");
    ASSERT_GE(config.value(), 32);
    auto read = reinterpret_cast<CONFIGREADITEMPROC>(
        GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
    char file[32] = "";
    // The result is left unchecked because the case without a driver has no file name to read. The
    // empty string and the id of 0 set beforehand are what that case expects.
    read("\\software\\orv\\phone\\filename", CONFIG_STRING, file, sizeof file);
    EXPECT_STREQ(file, c.file) << what;
    DWORD id = 0;
    read("\\hardware\\devices\\phone\\id", CONFIG_DWORD, &id, sizeof id);
    EXPECT_EQ(id, c.id) << what;
    WORD tam = 0;
    // Compares whether the item can be read at all with whether the case has a machine. The value
    // itself is not looked at.
    EXPECT_EQ(read("\\hardware\\devices\\phone\\tam_available", CONFIG_WORD, &tam, sizeof tam) ==
                  CONFIG_OK,
              c.machine)
        << what;
    char type[16] = "";
    read("\\hardware\\devices\\enumfile\\wav", CONFIG_STRING, type, sizeof type);
    EXPECT_STREQ(type, c.machine ? "wave" : "") << what;
    // The answering machine's folders, its greeting and its state come with the demo driver.
    char folder[64] = "";
    read("\\users\\default\\orv\\phone\\settings\\tam\\msgpath", CONFIG_STRING, folder, sizeof folder);
    EXPECT_STREQ(folder, c.machine ? "C:\\ORV\\TAM\\MSG\\" : "") << what;
    WORD active = 0;
    read("\\users\\default\\orv\\phone\\settings\\tam\\active", CONFIG_WORD, &active, sizeof active);
    EXPECT_EQ(active, c.machine ? 1 : 0) << what;
    FreeLibrary(config);
  }
}

}  // namespace

// The test stands outside the unnamed namespace but can still use OrvaddTest, as names in it are
// visible throughout the same source file.
TEST_F(OrvaddTest, TheSoundDriverGetsItsCardAndTheTvBoardsRoute) {
  home_.InstallModule("QXSOUND.DRV");
  RunHelper();
  HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  ASSERT_GE(config.value(), 32);
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, "ConfigReadItem"));
  ASSERT_NE(read, nullptr);
  char file[32] = "";
  EXPECT_EQ(read("\\software\\orv\\sound\\filename", CONFIG_STRING, file, sizeof file), CONFIG_OK);
  EXPECT_STREQ(file, "QXSOUND.DRV");
  DWORD id = 0;
  EXPECT_EQ(read("\\hardware\\devices\\sound\\id", CONFIG_DWORD, &id, sizeof id), CONFIG_OK);
  EXPECT_EQ(id, 0x8005u);
  // The TV board's sound reaches the card's line input through the graphics board (0x1A).
  DWORD target = 0;
  WORD channel = 0;
  // The path names the graphics board by its id in hexadecimal: the template's Card=26 is 0x1A.
  // The target must be the same id as the sound device read above.
  EXPECT_EQ(read("\\hardware\\routing\\1a\\audio\\id", CONFIG_DWORD, &target, sizeof target), CONFIG_OK);
  EXPECT_EQ(read("\\hardware\\routing\\1a\\audio\\ch", CONFIG_WORD, &channel, sizeof channel), CONFIG_OK);
  EXPECT_EQ(target, 0x8005u);
  EXPECT_EQ(channel, 3);
  // The recording settings of the clients that record through the sound device.
  for (const char* client : {"radio", "cd_audio", "phone"}) {
    // For the radio the first path becomes \hardware\devices\radio\recording\quality. All three
    // clients must get the same defaults.
    const std::string base = std::string("\\hardware\\devices\\") + client + "\\recording\\";
    WORD quality = 0;
    WORD duration = 0;
    DWORD level = 0;
    EXPECT_EQ(read((base + "quality").c_str(), CONFIG_WORD, &quality, sizeof quality), CONFIG_OK) << client;
    EXPECT_EQ(read((base + "duration").c_str(), CONFIG_WORD, &duration, sizeof duration), CONFIG_OK) << client;
    EXPECT_EQ(read((base + "audiolevel").c_str(), CONFIG_DWORD, &level, sizeof level), CONFIG_OK) << client;
    EXPECT_EQ(quality, 3) << client;
    EXPECT_EQ(duration, 200) << client;
    EXPECT_EQ(level, 0x99999999u) << client;
  }
  DWORD minFree = 0;
  EXPECT_EQ(read("\\hardware\\recording\\minfree", CONFIG_DWORD, &minFree, sizeof minFree), CONFIG_OK);
  EXPECT_EQ(minFree, 0x100000u);
  EXPECT_EQ(Profile("SoundCard", "Mixers", "C:\\ORV\\DEMO\\HARDWARE.INI"), "vexaSOUND Mixer (354)");
  FreeLibrary(config);
}

namespace {

// Goes through three runs on one home: the template without a DSP card, a hardware file with one,
// and a last run after the user has changed a setting.
TEST_F(OrvaddTest, ADspCardGetsItsSoftwareFilesAndTheTunerBoardsPlugAndPlayNode) {
  RunHelper();
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("WINDOWS\\MWAVE.INI")));  // the template has no such card
  EXPECT_FALSE(std::filesystem::exists(home_.OnC("WINDOWS\\TUNER.INI")));

  home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[DspCard]\r\nTunerPort=0x320\r\nTuner=1\r\n");
  home_.InstallModule("QXRADIO.DRV");
  // The first run left a store made without the radio driver and the card. Removing it makes the
  // second run build a new one from the present set-up.
  std::filesystem::remove(home_.OnC("ORV\\ORVCFG.DAT"));
  RunHelper();
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.OnC("WINDOWS\\MWAVE.INI")));
  EXPECT_EQ(Profile("Config", "RegPath", "TUNER.INI"), "VXA0B17_DEV0002\\6401000");
  HKEY node = 0;
  // The key is the RegPath value from TUNER.INI placed under Enum\ISAPNP, so a program can follow
  // the INI file to the node. IOBase there must repeat the TunerPort of the hardware file.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Enum\\ISAPNP\\VXA0B17_DEV0002\\6401000", 0, KEY_READ, &node),
            ERROR_SUCCESS);
  DWORD port = 0;
  // RegQueryValueEx reads the buffer's size from here and writes the size of the data back, so it
  // has to be set before the call.
  DWORD size = sizeof port;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueEx(node, "IOBase", nullptr, &type, reinterpret_cast<BYTE*>(&port), &size), ERROR_SUCCESS);
  RegCloseKey(node);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(port, 0x320u);
  // The radio listens to the card's tuner board.
  HINSTANCE config = LoadLibrary("ORVCFG.DLL");
  ASSERT_GE(config.value(), 32);
  auto read = reinterpret_cast<CONFIGREADITEMPROC>(GetProcAddress(config, MAKEINTRESOURCE(ORD_CONFIGREADITEM)));
  DWORD radio = 0;
  EXPECT_EQ(read("\\hardware\\devices\\radio\\id", CONFIG_DWORD, &radio, sizeof radio), CONFIG_OK);
  EXPECT_EQ(radio, 0x9010u);
  FreeLibrary(config);

  // What the user changed stays.
  WritePrivateProfileString("Config", "RegPath", "VXA0B29_DEV0001\\1", "TUNER.INI");
  RunHelper();
  EXPECT_EQ(Profile("Config", "RegPath", "TUNER.INI"), "VXA0B29_DEV0001\\1");
}

}  // namespace
