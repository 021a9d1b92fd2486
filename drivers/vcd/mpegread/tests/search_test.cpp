/*
 * Compares the stream searches with independent answers: a plain scan of start codes for
 * positions, and a probe's packet list for time stamps. Each search starts at the reader's current
 * position and answers where its start code begins, or a negative value when nothing is left. A
 * loop over a search therefore has to seek past each answer before it asks again. The last test
 * feeds in streams that break off, where the searches must fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/vcd/mpegread/mpeg_analysis.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/mpeg_search.h"
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"
#include "platform/testing/session_fixture.h"

namespace {

using mpeg_testing::StartCode;

class SearchTest : public orv::testing::SessionTest {
protected:
  std::unique_ptr<MpegReader> Open(const std::string& name) {
    // The reader works on a copy on drive C of the test home. A failed open is only noted here, so
    // callers assert the pointer before they use it.
    auto reader = OpenMpegReader(mpeg_testing::InstallStream(home_, name).c_str());
    EXPECT_TRUE(reader);
    return reader;
  }
  // The positions of the scan's start codes that pass the filter.
  template <class Filter>
  static std::vector<LONG> Expected(const std::vector<StartCode>& codes, Filter filter) {
    std::vector<LONG> positions;
    for (const StartCode& code : codes) {
      if (filter(code)) positions.push_back(code.position);
    }
    return positions;
  }
  // Every answer of a search run from the start until it fails.
  template <class Search>
  static std::vector<LONG> Found(MpegReader& reader, Search search, LONG step) {
    std::vector<LONG> positions;
    reader.Seek(0, MPEG_SEEK_SET);
    for (LONG position; (position = search(reader)) >= 0;) {
      positions.push_back(position);
      // The step has to be above zero, or the search would answer the same position forever. The
      // callers use 4, the length of a start code.
      reader.Seek(position + step, MPEG_SEEK_SET);
    }
    return positions;
  }
};

TEST_F(SearchTest, SearchesFindWhatAPlainScanFinds) {
  for (const char* name : {"ntsc.mpg", "pal.mpg", "vcd.mpg", "video.m1v"}) {
    SCOPED_TRACE(name);
    const std::vector<StartCode> codes = mpeg_testing::ScanStartCodes(mpeg_testing::ReadStream(name));
    auto reader = Open(name);
    ASSERT_TRUE(reader);
    const auto packs = Expected(codes, [](const StartCode& c) { return c.code == 0xBA; });
    const auto pictures = Expected(codes, [](const StartCode& c) { return c.code == 0x00; });
    // Coding type 1 is an intra picture. Other start codes carry -1 and so drop out.
    const auto intra = Expected(codes, [](const StartCode& c) { return c.picture_type == 1; });
    const auto groups = Expected(codes, [](const StartCode& c) { return c.code == 0xB8; });
    ASSERT_FALSE(pictures.empty());
    // With nothing but intra pictures, the filtered and unfiltered searches would agree even if
    // the filter did nothing.
    ASSERT_LT(intra.size(), pictures.size());
    EXPECT_EQ(Found(*reader, FindNextPack, 4), packs);
    // Every picture is reported at its start code, whatever its coding type.
    EXPECT_EQ(Found(*reader, [](MpegReader& r) { return FindNextPicture(r, false); }, 4), pictures);
    EXPECT_EQ(Found(*reader, [](MpegReader& r) { return FindNextPicture(r, true); }, 4), intra);
    EXPECT_EQ(Found(*reader, FindNextIntraPicture, 4), intra);
    EXPECT_EQ(Found(*reader, FindNextGroupOfPictures, 4), groups);

    MpegStreamInfo info{};
    ASSERT_EQ(AnalyseMpegStream(*reader, info), 0);
    // No seek comes first, so the entry point must be the first in the stream wherever the
    // analysis left the reader. packs may be empty in a bare video stream and is only touched for
    // a system stream.
    const LONG entry = FindEntryPoint(*reader, info.stream_type);
    EXPECT_EQ(entry, info.stream_type == MPEG_SYSTEM_STREAM ? packs.front() : intra.front());
    EXPECT_EQ(reader->Tell(), entry);
  }
}

TEST_F(SearchTest, PackParserAgreesWithTheProbedPackets) {
  for (const char* name : {"ntsc.mpg", "vcd.mpg"}) {
    SCOPED_TRACE(name);
    // The probe lists the packets of each PES packet start with their stamps (and stamps it
    // made up for frames that start in a packet without one).
    const std::vector<BYTE> bytes = mpeg_testing::ReadStream(name);
    const auto probed = mpeg_testing::ProbedPackets(name);
    auto reader = Open(name);
    ASSERT_TRUE(reader);
    MpegStreamInfo info{};
    ASSERT_EQ(AnalyseMpegStream(*reader, info), 0);
    reader->Seek(0, MPEG_SEEK_SET);
    int stamped = 0, both = 0;
    // The loop has no step of its own: next is needed early as the end of the current pack, and
    // becomes pack at the bottom.
    for (LONG pack = FindNextPack(*reader); pack >= 0;) {
      MpegTimeStamp stamp{};
      ASSERT_EQ(ParseMpegPack(*reader, stamp, true), 0) << pack;
      EXPECT_EQ(reader->Tell(), pack);
      // The parser has put the reader back on the pack's start code, which would be found again
      // without these 4 bytes.
      reader->Seek(4, MPEG_SEEK_CUR);
      const LONG next = FindNextPack(*reader);
      const LONG end = next < 0 ? static_cast<LONG>(bytes.size()) : next;
      if (stamp.pts_flags != 0) {
        // The probed packet whose header holds the stamp: it starts 6 to 24 bytes before it,
        // inside the pack.
        const mpeg_testing::ProbedPacket* probe = nullptr;
        for (const auto& packet : probed) {
          // A packet header has 6 bytes of start code and length, then up to 16 stuffing bytes and
          // 2 buffer size bytes, so the stamp starts 6 to 24 bytes in. Packets without a known
          // position have -1 and fail the test against pack.
          const long long before = static_cast<long long>(stamp.pts_position) - packet.pos;
          if (packet.pos >= pack && packet.pos < end && before >= 6 && before <= 24) probe = &packet;
        }
        ASSERT_NE(probe, nullptr) << pack;
        // The parser's stamp is compared in its low 32 bits; the decoded bytes below are compared
        // in all 33.
        EXPECT_EQ(stamp.pts, static_cast<DWORD>(probe->pts)) << pack;
        // 0x30 means that both stamps are present and 0x20 only the first. The probe gives a dts
        // even where the header has none, so one equal to the pts counts as absent.
        EXPECT_EQ(stamp.pts_flags, probe->dts >= 0 && probe->dts != probe->pts ? 0x30 : 0x20) << pack;
        EXPECT_EQ(mpeg_testing::DecodeStamp(&bytes[stamp.pts_position]), probe->pts);
        EXPECT_EQ(bytes[stamp.pts_position] & 0xF0, stamp.pts_flags);
        ++stamped;
        both += stamp.pts_flags == 0x30;
      }
      pack = next;
    }
    // Keeps the test from passing when hardly any pack had a stamp to compare.
    EXPECT_GT(stamped, 10);
    EXPECT_GT(both, 2);
  }
}

TEST_F(SearchTest, SearchesEndAtCutAndEmptyStreams) {
  const std::vector<BYTE> ntsc = mpeg_testing::ReadStream("ntsc.mpg");
  const auto codes = mpeg_testing::ScanStartCodes(ntsc);
  LONG picture = -1;
  for (const auto& code : codes) {
    if (code.code == 0) {
      picture = code.position;
      break;
    }
  }
  ASSERT_GT(picture, 0);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"zeros", std::string(6000, '\0')},
      {"picture header cut off", std::string(reinterpret_cast<const char*>(ntsc.data()), picture + 5)},
      {"start code prefix at the end", std::string("\x00\x00\x01", 3)},
  };
  for (const Case& c : cases) {
    home_.WriteFile("MPEG\\CUT.MPG", c.bytes);
    auto reader = OpenMpegReader("C:\\MPEG\\CUT.MPG");
    ASSERT_TRUE(reader);
    // Starts just before the picture where the file reaches that far, otherwise at the beginning.
    // The assertion above keeps picture - 1 from going negative.
    reader->Seek(picture - 1 < static_cast<LONG>(c.bytes.size()) ? picture - 1 : 0, MPEG_SEEK_SET);
    EXPECT_EQ(FindNextPicture(*reader, false), -1) << c.what;
    reader->Seek(0, MPEG_SEEK_SET);
    EXPECT_EQ(FindNextIntraPicture(*reader), -1) << c.what;
    // The cut file can have packs and groups ahead of its picture, so these two searches start at
    // the picture, with none left to find.
    reader->Seek(picture, MPEG_SEEK_SET);
    EXPECT_EQ(FindNextGroupOfPictures(*reader), -1) << c.what;
    EXPECT_EQ(FindNextPack(*reader), -1) << c.what;
  }
}

}  // namespace
