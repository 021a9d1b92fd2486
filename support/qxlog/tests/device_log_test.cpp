/*
 * Loads the log library as a client would, through LoadLibrary and GetProcAddress, and checks the
 * log file byte for byte together with the counters and the sounds played. The fixture writes the
 * configuration and message files first, because the library reads its directory and language
 * while loading; each test then calls Load itself and may change those files before it. The tests
 * cover localised entries, flushing, the counter limit and running without a usable log file.
 */
#include <gtest/gtest.h>

#include "platform/kernel/module.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/testing/session_fixture.h"
#include "support/qxlog/qxlog.h"

namespace {

class DeviceLogTest : public orv::testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    home_.InstallModule("QXLOG.DLL");
    home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\ORV\r\n[Locale]\r\nLanguage=Deutsch\r\n");
    home_.WriteFile("ORV\\MEDIALOG.INI",
                    "[English]\r\nNoSignal=There is no signal.\r\n[Deutsch]\r\nNoSignal=Kein Signal.\r\nEmpty=\r\n");
    // Sounds are recorded outside the library, so leftovers from an earlier test would spoil the
    // counts.
    orv::mm::ClearPlayedSounds();
  }
  // Fetches some entries by name and others by ordinal, so both ways are exercised. "Log_Error" is
  // exported as "LOG_ERROR": the lookup must ignore case.
  void Load() {
    library_ = LoadLibrary("QXLOG.DLL");
    ASSERT_GE(library_.value(), 32);
    error_ = reinterpret_cast<LOGERRORPROC>(GetProcAddress(library_, "Log_Error"));
    warning_ = reinterpret_cast<LOGERRORPROC>(GetProcAddress(library_, MAKEINTRESOURCE(ORD_LOG_WARNING)));
    errors_ = reinterpret_cast<LOGQUERYPROC>(GetProcAddress(library_, "Log_QueryErrors"));
    warnings_ = reinterpret_cast<LOGQUERYPROC>(GetProcAddress(library_, MAKEINTRESOURCE(ORD_LOG_QUERYWARNINGS)));
    flush_ = reinterpret_cast<LOGFLUSHPROC>(GetProcAddress(library_, "LOG_FLUSH"));
    output_ = reinterpret_cast<LOGOUTPUTPROC>(GetProcAddress(library_, MAKEINTRESOURCE(ORD_LOG_OUTPUT)));
    ASSERT_TRUE(error_ && warning_ && errors_ && warnings_ && flush_ && output_);
  }
  std::string Log() const { return home_.ReadFile("ORV\\orvshell.log"); }

  HINSTANCE library_;
  LOGERRORPROC error_ = nullptr, warning_ = nullptr;
  LOGQUERYPROC errors_ = nullptr, warnings_ = nullptr;
  LOGFLUSHPROC flush_ = nullptr;
  LOGOUTPUTPROC output_ = nullptr;
};

TEST_F(DeviceLogTest, EntriesNameTheClassTheLevelAndTheLocalisedText) {
  Load();
  // The four entries differ in how the text is found: a key missing from the file is shown itself,
  // "NoSignal" has a German text, and "Empty" has an empty one and falls back to the key. Classes
  // 0 and 17 lie just outside the table.
  error_(6, "MSCDEX not installed properly");
  warning_(4, "NoSignal");
  warning_(0, "Empty");
  output_(17, "NoSignal", "Note");
  EXPECT_EQ(Log(),
            "Generic CD\tError:\r\nMSCDEX not installed properly\r\n\r\n"
            "TV (analog)\tWarning:\r\nKein Signal.\r\n\r\n"
            "unknown\tWarning:\r\nEmpty\r\n\r\n"
            "unknown\tNote:\r\nKein Signal.\r\n\r\n");
  EXPECT_EQ(errors_(), 1);
  EXPECT_EQ(warnings_(), 2);
  auto sounds = orv::mm::PlayedSounds();
  // Two warnings were logged as well, so a single sound shows that only errors play it.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, "errorsnd.wav");
  EXPECT_EQ(sounds[0].flags, SND_SYNC);
}

TEST_F(DeviceLogTest, FlushEmptiesTheFileButKeepsTheCounts) {
  home_.WriteFile("ORV\\orvshell.log", "from the last run\r\n");
  Load();
  EXPECT_EQ(Log(), "");  // emptied when the library is loaded
  for (int i = 0; i < 3; ++i) error_(7, "x");
  flush_();
  EXPECT_EQ(errors_(), 3);
  EXPECT_EQ(Log(), "");
  warning_(16, "y");
  EXPECT_EQ(Log(), "Tele Text\tWarning:\r\ny\r\n\r\n");
}

TEST_F(DeviceLogTest, CountsStopAtTheirLimit) {
  Load();
  // 0x10005 is 65541 calls, six more than a WORD can count; a wrapping counter would end at 5.
  for (int i = 0; i < 0x10005; ++i) warning_(1, "w");
  EXPECT_EQ(warnings_(), 0xFFFF);
}

TEST_F(DeviceLogTest, WithoutALogFileOnlyTheCountsAndTheSoundWork) {
  // This directory is not created, so the log cannot be opened in it.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\NOWHERE\r\n");
  Load();
  error_(9, "lost");
  EXPECT_EQ(errors_(), 1);
  EXPECT_EQ(orv::mm::PlayedSounds().size(), 1u);
  // An installation directory too long for the paths disables the log too.
  FreeLibrary(library_);
  // The library was freed first so that the next load reads this file and starts its counts again;
  // hence one error below, not two. The base has 253 characters, and 13 more for the file name
  // exceed the limit.
  home_.WriteFile("WINDOWS\\ORVCFG.INI", "[Misc]\r\nORVPath=C:\\" + std::string(250, 'D') + "\r\n");
  Load();
  error_(9, "lost");
  EXPECT_EQ(errors_(), 1);
}

}  // namespace
