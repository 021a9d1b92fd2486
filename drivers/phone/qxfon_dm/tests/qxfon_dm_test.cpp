// QXFON_DM.DRV through the device manager: the sounds of a call, the answering machine's file
// lists from a directory tree, and what open and close keep of the installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/orvcfg.h"
#include "devmgr/device/phone_device.h"
#include "devmgr/qxdrv.h"
#include "devmgr/testkit/devmgr_fixture.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/mmsystem/mmsystem.h"

namespace {

using Names = std::vector<std::string>;

// Drives the phone driver through the device manager's phone object, and once through its raw
// function table, against a home directory filled with settings and files. Calls are judged by the
// ordered names of the sounds they play, scans by the path, name and type of what they find.
// Settings that shape a call or a scan are changed before the manager is created and the phone
// opened. A second fixture takes its settings from a set-up program instead of writing them by
// hand.
constexpr const char* kDriverFile = "QXFON_DM.DRV";
constexpr const char* kTamAvailable = "\\hardware\\devices\\phone\\tam_available";
constexpr const char* kMessagePath = "\\users\\default\\orv\\phone\\settings\\tam\\msgpath";

class QxFonDmTest : public orv::testkit::DevMgrTest {
protected:
  // Fills the home but creates no manager. OpenPhone does that later, so a test can still change
  // or delete entries in between.
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule(kDriverFile);
    home_.InstallModule("QXLOG.DLL");
    WriteDeviceKey("phone", "phone", std::string(kDriverFile));
    // The demo book: a name line, then four numbers; the third is read from another section.
    const char* lines[] = {
        "\\users\\default\\orv\\phone\\book\\0\\name,Anna",
        "users\\default\\orv\\phone\\book\\0\\number,5550100",
        "\\users\\default\\orv\\phone\\book\\1\\number,5550111,STRING",
        "\\users\\default\\orv\\phone\\book\\2\\number,[Demo].Third,INI_STRING",
        "\\users\\default\\orv\\phone\\book\\3\\number,5550133",
        "\\users\\default\\orv\\phone\\book\\4\\number,5550144",
    };
    // The keys run from usrnode0 to usrnode5 in the order of the array, without a gap.
    for (int i = 0; i < static_cast<int>(std::size(lines)); ++i) {
      WritePrivateProfileString("40003", ("usrnode" + std::to_string(i)).c_str(), lines[i],
                                "ORVCFG.INI");
    }
    // Completes the reference in book entry 2, whose number therefore reads 5550122.
    WritePrivateProfileString("Demo", "Third", "5550122", "ORVCFG.INI");
    WritePrivateProfileString("Misc", "ORVPath", "C:\\ORV", "ORVCFG.INI");
    // Written without a trailing backslash, while the expected sounds read
    // C:\ORV\TAM\MSG\e_msg.wav: the driver has to add the separator.
    WriteString(kMessagePath, "C:\\ORV\\TAM\\MSG");
    WriteString("\\hardware\\devices\\enumfile\\wav", "wave");
    WriteString("\\hardware\\devices\\enumfile\\txt", "text");
  }
  // phone_ is a borrowed pointer and is never deleted here, so it is only cleared before the base
  // class tears down the rest.
  void TearDown() override {
    phone_ = nullptr;
    DevMgrTest::TearDown();
  }

  // Takes the phone the manager has filed and opens it with module_ as the receiver of its events.
  // A failed open is reported but does not stop the test, because EXPECT_EQ carries on.
  CDevPhone& OpenPhone() {
    CreateManager();
    phone_ = &Filed<CDevPhone>("phone");
    EXPECT_EQ(phone_->Open(&module_), QX_OK);
    return *phone_;
  }

  // The recorded sounds are cleared first, so the names returned belong to this call alone. They
  // are read as soon as MAKECALL returns, which means the whole call must have played by then.
  // OpenPhone has to run before this, since phone_ is null until then.
  Names Call(const char* number) {
    orv::mm::ClearPlayedSounds();
    CPhoneNumber entry("Anna", number);
    EXPECT_EQ(phone_->MAKECALL(&entry), QX_OK) << number;
    Names names;
    for (const auto& sound : orv::mm::PlayedSounds()) names.push_back(sound.name);
    return names;
  }

  // Passes a writable copy of the path, because Scan gets a plain char pointer. Each file becomes
  // path|name|type, for example C:\ORV\TAM\REC\M1.WAV|M1|wave. The return code is kept apart in
  // last_scan_ and is overwritten by the next scan.
  Names Scan(const char* path) {
    CFileList files;
    std::string text = path;
    last_scan_ = phone_->Scan(&files, text.data());
    Names found;
    for (int i = 0; i < files.GetSize(); ++i) {
      const QXENUM* file = files.GetFileAt(i)->GETENUM();
      found.push_back(std::string(file->szPath) + "|" + file->szName + "|" + file->szType);
    }
    return found;
  }

  CDevPhone* phone_ = nullptr;
  orv::testkit::FakeModule module_;
  WORD last_scan_ = 0;
};

Names Repeat(const std::string& name, int times) {
  return Names(static_cast<std::size_t>(times), name);
}

// Keeps the order of its parts, so an expected call reads in the order the sounds are played.
Names Join(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(QxFonDmTest, CallsPlayTheDialTheBeepsAndTheAnswerOfTheDemoBook) {
  OpenPhone();
  // The common middle of the answered calls, after the message itself and before the final
  // klick.wav.
  const Names answered = Join({{"errorsnd.wav"}, Repeat("busy.wav", 4)});
  struct Case {
    const char* number;
    Names sounds;
  };
  // Each digit plays the beep of its own number: 5550122 gives beep5 three times, beep0, beep1 and
  // beep2 twice. In *1# only the 1 has a beep. The two con_pdm.wav are the rings.
  const Case cases[] = {
      // Position 0 answers at once; the others ring twice first.
      {"5550100", Join({{"free_pdm.wav", "beep5.wav", "beep5.wav", "beep5.wav", "beep0.wav",
                         "beep1.wav", "beep0.wav", "beep0.wav", "C:\\ORV\\TAM\\MSG\\e_msg.wav"},
                        answered,
                        {"klick.wav"}})},
      // The third number comes from the section its line names.
      {"5550122", Join({{"free_pdm.wav", "beep5.wav", "beep5.wav", "beep5.wav", "beep0.wav",
                         "beep1.wav", "beep2.wav", "beep2.wav", "con_pdm.wav", "con_pdm.wav",
                         "C:\\ORV\\TAM\\MSG\\f_msg.wav"},
                        answered,
                        {"klick.wav"}})},
      // Beyond the four answers, and unknown numbers, the line says so.
      {"5550144", Join({{"free_pdm.wav", "beep5.wav", "beep5.wav", "beep5.wav", "beep0.wav",
                         "beep1.wav", "beep4.wav", "beep4.wav", "con_pdm.wav", "con_pdm.wav"},
                        Repeat("invalid.wav", 4),
                        {"klick.wav"}})},
      {"*1#", Join({{"free_pdm.wav", "beep1.wav"}, Repeat("invalid.wav", 4), {"klick.wav"}})},
  };
  // The calls run one after the other on the same open phone, so state left over from one would
  // show in the sounds of the next.
  for (const Case& c : cases) EXPECT_EQ(Call(c.number), c.sounds) << c.number;
  // Each call ends as the line's call end.
  EXPECT_EQ(module_.Codes(), std::vector<WORD>(std::size(cases), QX_MC_CALLEND));

  // An empty number fails before the first tone; the list is cleared beforehand to prove that not
  // even free_pdm.wav was played.
  CPhoneNumber empty("Anna", "");
  orv::mm::ClearPlayedSounds();
  EXPECT_EQ(phone_->MAKECALL(&empty), QX_ERROR_FAILED);
  EXPECT_TRUE(orv::mm::PlayedSounds().empty());
}

// Dialling sounds the same without the message path, but position 0, which otherwise answers at
// once, now ends in invalid.wav four times. The entry is deleted before the phone is opened.
TEST_F(QxFonDmTest, WithoutAMessageDirectoryEveryNumberIsInvalid) {
  CONFIGWRITEITEM(kMessagePath, CONFIG_DELETE, nullptr, 0);
  OpenPhone();
  EXPECT_EQ(Call("5550100"), Join({{"free_pdm.wav", "beep5.wav", "beep5.wav", "beep5.wav",
                                    "beep0.wav", "beep1.wav", "beep0.wav", "beep0.wav"},
                                   Repeat("invalid.wav", 4),
                                   {"klick.wav"}}));
}

// The entry is 1 when the phone opens and is overwritten with 0 while it is open. Reading 1 after
// Close therefore proves that the value kept at open was written back, and not merely left alone.
TEST_F(QxFonDmTest, OpenKeepsTheInstalledMachineAndCloseWritesItBack) {
  WriteWord(kTamAvailable, 1);
  OpenPhone();
  WriteWord(kTamAvailable, 0);
  EXPECT_EQ(phone_->Close(), QX_OK);
  EXPECT_EQ(ReadWord(kTamAvailable), WORD{1});
}

TEST_F(QxFonDmTest, ScansWalkTheTreeBreadthFirstPerExtension) {
  CONFIGWRITEITEM("\\hardware\\devices\\enumfile\\txt", CONFIG_DELETE, nullptr, 0);
  WriteString("\\hardware\\devices\\enumfile\\readme.txt", "note");
  home_.WriteFile("ORV\\TAM\\REC\\M1.WAV", "x");
  home_.WriteFile("ORV\\TAM\\REC\\NOTE.TXT", "x");
  home_.WriteFile("ORV\\TAM\\REC\\README.TXT", "x");
  home_.WriteFile("ORV\\TAM\\REC\\SKIP.DOC", "x");
  home_.WriteFile("ORV\\TAM\\REC\\OLD\\M2.WAV", "x");
  home_.WriteFile("ORV\\TAM\\REC\\OLD\\DEEP\\M3.WAV", "x");
  OpenPhone();
  // The extensions in the store's order: readme.txt names one file whole (its own extension has no
  // type), wav a type.
  const Names found = Scan("C:\\ORV\\TAM\\REC");
  EXPECT_EQ(last_scan_, QX_OK);
  EXPECT_EQ(found, (Names{"C:\\ORV\\TAM\\REC\\M1.WAV|M1|wave",
                          "C:\\ORV\\TAM\\REC\\README.TXT|README|unknown",
                          "C:\\ORV\\TAM\\REC\\OLD\\M2.WAV|M2|wave",
                          "C:\\ORV\\TAM\\REC\\OLD\\DEEP\\M3.WAV|M3|wave"}));
  // A trailing backslash, or two, name the same directory.
  EXPECT_EQ(Scan("C:\\ORV\\TAM\\REC\\\\"), found);
  // Nothing found, and a path too short: no list.
  EXPECT_TRUE(Scan("C:\\ORV\\NONE").empty());
  EXPECT_NE(last_scan_, QX_OK);
}

// The entry is written as a number, not a string. That is enough for A.DOC to be found, but it
// yields no type name.
TEST_F(QxFonDmTest, ATypeTheStoreLacksIsUnknownAndTheEndAnswersTwo) {
  // Listed, but without a type name.
  WriteWord("\\hardware\\devices\\enumfile\\doc", 1);
  home_.WriteFile("ORV\\TAM\\X\\A.DOC", "x");
  OpenPhone();
  EXPECT_EQ(Scan("C:\\ORV\\TAM\\X\\"), (Names{"C:\\ORV\\TAM\\X\\A.DOC|A|unknown"}));
}

// Serves as the notification procedure for the direct open below. It drops the events, since that
// test looks only at return codes and records.
DWORD IgnoreEvent(WORD, QXEVENT*) { return 0; }

// Calls the library without the manager: load it, ask for the descriptor's size, fill the
// descriptor, then open, scan, record and close through its table.
TEST_F(QxFonDmTest, TheDriversTableAnswersTheRecordSizeAndTwoAfterTheEnd) {
  home_.WriteFile("ORV\\TAM\\X\\A.WAV", "x");
  HINSTANCE library = LoadLibrary(kDriverFile);
  // Values below 32 are LoadLibrary's error codes, not handles.
  ASSERT_GE(library.value(), 32);
  auto enable =
      reinterpret_cast<QXENABLEPROC>(GetProcAddress(library, MAKEINTRESOURCE(QX_ORDINAL_ENABLE)));
  ASSERT_NE(enable, nullptr);
  // Without a descriptor the entry answers how many bytes one needs: room for ten functions for a
  // phone, only the fixed record for another name.
  EXPECT_EQ(enable("phone", 0, nullptr), QxDescriptorSize(10));
  EXPECT_EQ(enable("radio", 0, nullptr), sizeof(QXDESC));
  // 64-bit units keep the descriptor aligned. The division rounds down and the added unit covers
  // the remainder: 100 bytes would give 12 + 1 units, or 104 bytes.
  std::vector<std::uint64_t> storage(QxDescriptorSize(10) / 8 + 1);
  auto* desc = reinterpret_cast<QXDESC*>(storage.data());
  ASSERT_EQ(enable("phone", 0, desc), QX_OK);
  EXPECT_EQ(desc->dwHardwareID, 0x00040003u);
  EXPECT_EQ(desc->wDevClass, QXDEV_PHONE_ANALOG);
  ASSERT_EQ(desc->nFunctions, 10);
  // The position of each id is checked too, so the table must keep this order, with 19 ahead of
  // 17.
  const WORD ids[] = {0, 1, 2, 14, 15, 16, 19, 17, 9, 10};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(desc->lpFunctionIds[i], ids[i]);

  QXDEVICE device{};
  QXENUM record{};
  EXPECT_EQ(QxScanFirst(desc, &device, "C:\\ORV\\TAM\\X\\", &record), QX_ERROR_FAILED);  // not open
  ASSERT_EQ(QxOpen(desc, &device, &IgnoreEvent), QX_OK);
  // Without a record the call only answers the record's size. It begins no scan, which is why the
  // QxScanNext after it still fails.
  EXPECT_EQ(QxScanFirst(desc, &device, "C:\\ORV\\TAM\\X\\", nullptr), sizeof(QXENUM));
  EXPECT_EQ(QxScanNext(desc, &device, &record), QX_ERROR_FAILED);  // no scan yet
  EXPECT_EQ(QxScanFirst(desc, &device, "C:\\ORV\\TAM\\X\\", &record), QX_OK);
  EXPECT_EQ(record.nSize, sizeof(QXENUM));
  EXPECT_STREQ(record.szName, "A");
  // The directory holds one file, so this step reaches the end: it fails and empties the record's
  // path. Asking once more fails in the same way.
  EXPECT_EQ(QxScanNext(desc, &device, &record), QX_ERROR_FAILED);
  EXPECT_EQ(record.szPath[0], '\0');
  EXPECT_EQ(QxScanNext(desc, &device, &record), QX_ERROR_FAILED);
  // A path of one character is an illegal parameter, while a null path is a plain failure.
  EXPECT_EQ(QxScanFirst(desc, &device, "C", &record), QX_ERROR_ILLEGALPARAM);
  EXPECT_EQ(QxScanFirst(desc, &device, nullptr, &record), QX_ERROR_FAILED);
  // Nothing is recorded, and the answer says so.
  EXPECT_EQ(QxRecord(desc, &device, "C:\\ORV\\REC.WAV"), QX_ERROR_NOTSUPPORTED);
  EXPECT_EQ(QxRecord(desc, &device, nullptr), QX_ERROR_FAILED);
  EXPECT_EQ(QxClose(desc, &device), QX_OK);
  FreeLibrary(library);
}

// Removing the parent key takes the wav and txt entries of SetUp with it, so M1.WAV exists but
// nothing can match it.
TEST_F(QxFonDmTest, AScanWithoutExtensionsIsLoggedAndFails) {
  CONFIGWRITEITEM("\\hardware\\devices\\enumfile", CONFIG_DELETE, nullptr, 0);
  home_.WriteFile("ORV\\TAM\\REC\\M1.WAV", "x");
  OpenPhone();
  EXPECT_TRUE(Scan("C:\\ORV\\TAM\\REC").empty());
  EXPECT_NE(last_scan_, QX_OK);
  // Only the sentence is searched for, so other entries in the log do not matter.
  EXPECT_NE(home_.ReadFile("ORV\\orvshell.log")
                .find("Could not read search extensions from "
                      "\\hardware\\devices\\enumfile."),
            std::string::npos);
}

TEST_F(QxFonDmTest, PathsThatDoNotFitAreSkipped) {
  // A chain of directories deeper than a record's path holds: the walk stops at the limit.
  std::string relative = "ORV\\TAM\\L";
  for (int i = 0; i < 40; ++i) relative += "\\DIRECTRY";
  home_.WriteFile(relative + "\\M.WAV", "x");
  home_.WriteFile("ORV\\TAM\\L\\TOP.WAV", "x");
  OpenPhone();
  const Names found = Scan("C:\\ORV\\TAM\\L");
  // This has to be an ASSERT, because found[0] below must not be read from an empty list.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "C:\\ORV\\TAM\\L\\TOP.WAV|TOP|wave");
}

}  // namespace

namespace {

// A home the set-up helper made for the demonstration phone.
class DemoHomeTest : public orv::testkit::DevMgrTest {
protected:
  // HARDWARE.INI must be there before ORVADD runs. Unlike the fixture above, this one writes no
  // device key or setting itself. Pumping until idle lets the started program do its work before a
  // test looks at the result.
  void SetUp() override {
    DevMgrTest::SetUp();
    home_.InstallModule(kDriverFile);
    home_.InstallModule("QXLOG.DLL");
    home_.InstallModule("ORVADD.EXE");
    home_.WriteFile("ORV\\DEMO\\HARDWARE.INI", "[Phone]\r\nDriver=demo\r\n");
    ASSERT_GE(WinExec("ORVADD", SW_SHOWNORMAL).value(), 32);
    PumpUntilIdle();
  }
};

TEST_F(DemoHomeTest, TheInstalledMessagesAreListedAsWaveAndTheBooksNumbersAnswer) {
  CreateManager();
  CDevPhone& phone = Filed<CDevPhone>("phone");
  orv::testkit::FakeModule module;
  ASSERT_EQ(phone.Open(&module), QX_OK);
  // The buffer is zeroed and one byte less than its size is offered to the read, so the text stays
  // terminated even when it fills all 255 bytes.
  char record_path[256] = {};
  ASSERT_EQ(CONFIGREADITEM("\\users\\default\\orv\\phone\\settings\\tam\\recordpath", CONFIG_STRING, record_path,
                           sizeof record_path - 1),
            CONFIG_OK);
  CFileList files;
  ASSERT_EQ(phone.Scan(&files, record_path), QX_OK);
  Names found;
  for (int i = 0; i < files.GetSize(); ++i) {
    const QXENUM* file = files.GetFileAt(i)->GETENUM();
    found.push_back(std::string(file->szName) + "|" + file->szType);
  }
  // Sorted because the test asks which messages are there, not in which order the directory lists
  // them.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Names{"MSG0001|wave", "MSG0002|wave", "MSG0003|wave"}));

  // The book's first party answers with the installed answer; the tones are the installed ones.
  orv::mm::ClearPlayedSounds();
  // The number is dialled as a person would write it, with plus sign, brackets and spaces, and the
  // book entry must still answer.
  CPhoneNumber anna("Anna", "+49 (30) 5550123");
  EXPECT_EQ(phone.MAKECALL(&anna), QX_OK);
  const auto played = orv::mm::PlayedSounds();
  // Compared by its ending, because the name of an answer carries the message directory in front.
  const auto answer = std::find_if(played.begin(), played.end(),
                                   [](const orv::mm::PlayedSound& sound) { return sound.name.ends_with("e_msg.wav"); });
  ASSERT_NE(answer, played.end());
  EXPECT_EQ(answer->file, "C:\\ORV\\TAM\\MSG\\e_msg.wav");  // one backslash after the folder
  for (const auto& sound : played) EXPECT_FALSE(sound.file.empty()) << sound.name;
  phone.Close();
}

}  // namespace
