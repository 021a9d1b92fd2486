// CVolInfo: what it answers from the record the generic CD driver filled, and that it reads
// nothing the driver's record does not hold.
#include "devmgr/device/vol_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/headless_session.h"

namespace {

// A record as the driver fills it: type 1, title at 22 and artist at 71, each 48 characters at
// most and terminated.
QXVOLINFO Filled() {
  QXVOLINFO record{};
  record.nSize = offsetof(QXVOLINFO, szTitle);
  record.nExtraSize = sizeof(QXVOLINFO) - offsetof(QXVOLINFO, szTitle);
  record.wDiscType = QX_CD_AUDIO;
  record.nTracks = 11;
  record.oTitle = offsetof(QXVOLINFO, szTitle);
  record.oArtist = offsetof(QXVOLINFO, szArtist);
  record.totalTime = QXTHMS{0, 52, 31, 7};
  record.wDriveLetter = 'F';
  record.dwDiscId = 0x12345678;
  std::strcpy(record.szTitle, "Night Drive");
  std::strcpy(record.szArtist, "The Lamps");
  return record;
}

// The record given to the volume information with `size` as the driver's record size. The whole
// record is written, as a driver that fills more than it answered would.
void Give(CVolInfo& info, const QXVOLINFO& record, std::size_t size = sizeof(QXVOLINFO)) {
  QXVOLINFO* block = info.NewVolInfo(size);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, &record, sizeof record);
}

using VolInfoTest = orv::testing::HeadlessSessionTest;

TEST_F(VolInfoTest, WithoutRecordEverythingIsZeroAndTheTimeIsNotTouched) {
  CVolInfo info;
  EXPECT_EQ(info.GetVolInfo(), nullptr);
  EXPECT_EQ(info.GetDiscType(), 0);
  EXPECT_EQ(info.GetNumberTracks(), 0);
  EXPECT_EQ(info.GetTitle(), nullptr);
  EXPECT_EQ(info.GetArtist(), nullptr);
  EXPECT_EQ(info.GetDriveLetter(), 0);
  EXPECT_EQ(info.GetDiscId(), 0u);
  QXTHMS time{9, 9, 9, 9};
  info.GetTotalTime(&time);
  EXPECT_EQ(time.bTrack, 9);
  EXPECT_EQ(time.bSeconds, 9);
  const std::vector<std::string> lines = trace_.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "*** ERR CVolInfo::GetTotalTime: m_pVolInfo == NULL!!!!");
}

TEST_F(VolInfoTest, AnswersTheDriversRecord) {
  CVolInfo info;
  Give(info, Filled());
  EXPECT_EQ(info.GetDiscType(), QX_CD_AUDIO);
  EXPECT_EQ(info.GetNumberTracks(), 11);
  // The texts are the record's own, where the offsets point.
  EXPECT_EQ(info.GetTitle(), info.GetVolInfo()->szTitle);
  EXPECT_STREQ(info.GetTitle(), "Night Drive");
  EXPECT_STREQ(info.GetArtist(), "The Lamps");
  QXTHMS time{};
  info.GetTotalTime(&time);
  EXPECT_EQ(time.bHours, 52);
  EXPECT_EQ(time.bMinutes, 31);
  EXPECT_EQ(time.bSeconds, 7);
  EXPECT_EQ(info.GetDriveLetter(), 'F');
  EXPECT_EQ(info.GetDiscId(), 0x12345678u);
}

TEST_F(VolInfoTest, DiscTypeZeroHasNoTracksTitleOrArtist) {
  CVolInfo info;
  QXVOLINFO record = Filled();
  record.wDiscType = 0;
  Give(info, record);
  EXPECT_EQ(info.GetNumberTracks(), 0);
  EXPECT_EQ(info.GetTitle(), nullptr);
  EXPECT_EQ(info.GetArtist(), nullptr);
  // The rest is read as it stands.
  EXPECT_EQ(info.GetDiscId(), 0x12345678u);
}

TEST_F(VolInfoTest, ANewRecordStartsZeroed) {
  CVolInfo info;
  Give(info, Filled());
  QXVOLINFO* fresh = info.NewVolInfo(sizeof(QXVOLINFO));
  ASSERT_NE(fresh, nullptr);
  const QXVOLINFO zero{};
  EXPECT_EQ(std::memcmp(fresh, &zero, sizeof zero), 0);
  EXPECT_EQ(info.GetDiscType(), 0);
}

struct TextCase {
  const char* what;
  std::size_t size;  // the driver's record
  WORD title_offset;
  const char* expected_title;
};

TEST_F(VolInfoTest, TextsAreBoundedByTheDriversRecord) {
  const TextCase cases[] = {
      {"offset behind the record", sizeof(QXVOLINFO), 120, ""},
      {"offset far behind the record", sizeof(QXVOLINFO), 0xFFF0, ""},
      {"the record ends inside the text", 30, 22, "Night Dr"},
      {"text ends exactly at the record's end", 34, 22, "Night Drive"},
      {"offset into the artist", sizeof(QXVOLINFO), 71, "The Lamps"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    CVolInfo info;
    QXVOLINFO record = Filled();
    record.oTitle = c.title_offset;
    Give(info, record, c.size);
    ASSERT_NE(info.GetTitle(), nullptr);
    EXPECT_STREQ(info.GetTitle(), c.expected_title);
  }
}

TEST_F(VolInfoTest, TextsFillingTheirWholeFieldAreAnsweredWhole) {
  // Title and artist space-padded to their 49 characters, no NUL in either: the driver's form.
  QXVOLINFO padded = Filled();
  const std::string title = std::string("Night Drive") + std::string(38, ' ');
  const std::string artist = std::string("The Lamps") + std::string(40, ' ');
  std::memcpy(padded.szTitle, title.data(), sizeof padded.szTitle);
  std::memcpy(padded.szArtist, artist.data(), sizeof padded.szArtist);
  CVolInfo info;
  Give(info, padded);
  ASSERT_NE(info.GetTitle(), nullptr);
  ASSERT_NE(info.GetArtist(), nullptr);
  EXPECT_EQ(std::string(info.GetTitle()), title);
  EXPECT_EQ(std::string(info.GetArtist()), artist);

  // A full title followed by a shorter artist: each stays within its own field.
  std::strcpy(padded.szArtist, "The Lamps");
  Give(info, padded);
  EXPECT_EQ(std::string(info.GetTitle()), title);
  EXPECT_STREQ(info.GetArtist(), "The Lamps");
}

TEST_F(VolInfoTest, FieldsTheDriversRecordDoesNotReachReadAsZero) {
  CVolInfo info;
  // Only the type and the track count: 8 bytes.
  Give(info, Filled(), 8);
  EXPECT_EQ(info.GetDiscType(), QX_CD_AUDIO);
  EXPECT_EQ(info.GetNumberTracks(), 11);
  EXPECT_STREQ(info.GetTitle(), "");
  EXPECT_STREQ(info.GetArtist(), "");
  QXTHMS time{1, 1, 1, 1};
  info.GetTotalTime(&time);
  EXPECT_EQ(time.bMinutes, 0);
  EXPECT_EQ(info.GetDriveLetter(), 0);
  EXPECT_EQ(info.GetDiscId(), 0u);
}

}  // namespace
