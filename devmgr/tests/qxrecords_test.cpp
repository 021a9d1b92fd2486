/*
 * Pins the byte images of the driver records, so that a changed field type, order or padding makes
 * a test fail. Each test fills a record, copies it out with Bytes and compares chosen stretches by
 * offset through ExpectAt. Numbers are expected low byte first, and the size and offset fields are
 * checked against the real positions.
 */
#include "devmgr/qxrecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the object as it lies in memory, padding included, so T must be trivially copyable.
template <class T>
std::vector<BYTE> Bytes(const T& record) {
  std::vector<BYTE> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

// Expected bytes at an offset of an image.
void ExpectAt(const std::vector<BYTE>& image, std::size_t offset,
              const std::vector<BYTE>& expected) {
  // Ends the helper before the iterators below could run past the image.
  ASSERT_LE(offset + expected.size(), image.size());
  EXPECT_EQ(std::vector<BYTE>(image.begin() + offset, image.begin() + offset + expected.size()),
            expected)
      << "at offset " << offset;
}

TEST(QxRecordsTest, TvStationImageIsTheStoredForm) {
  QXTVSTATION tv{};
  // 14 bytes of head and 38 behind it make the 52 of the image. The 20 is where the name starts,
  // as the second stretch shows: 14 + 6 bytes.
  tv.station = {14, 38, QX_STATION_NAME, 20, 0x0C1A2B3C, QX_TUNING_CENTRE};
  tv.dwInputType = QX_INPUT_TUNER;
  std::memcpy(tv.sStationName, "ONE", 4);
  const std::vector<BYTE> image = Bytes(tv);
  ASSERT_EQ(image.size(), 52u);
  ExpectAt(image, 0, {14, 0, 38, 0, 1, 0, 20, 0, 0x3C, 0x2B, 0x1A, 0x0C, 0xFF, 0x7F});
  ExpectAt(image, 14, {4, 0, 0, 0, 0, 0, 'O', 'N', 'E', 0});
  EXPECT_EQ(tv.station.nSize + tv.station.nExtraSize, image.size());
}

TEST(QxRecordsTest, RadioStationNameFollowsTheFixedPart) {
  QXRADIOSTATION radio{};
  radio.station = {14, 32, QX_STATION_SOURCE, 14, 10170, QX_TUNING_CENTRE};
  std::memcpy(radio.sStationName, "101.70", 7);
  const std::vector<BYTE> image = Bytes(radio);
  ASSERT_EQ(image.size(), 46u);
  // Here the name starts at 14, directly behind the head, and 10170 is 0x27BA, stored as BA 27.
  ExpectAt(image, 0, {14, 0, 32, 0, 2, 0, 14, 0, 0xBA, 0x27, 0, 0, 0xFF, 0x7F, '1', '0', '1'});
  EXPECT_EQ(radio.station.nSize + radio.station.nExtraSize, image.size());
}

TEST(QxRecordsTest, VideoTrackImage) {
  QXVIDEOTRACK track{};
  track.track = {14, 396, 14, 0x11223344, 3, 0, 4, 59};
  std::memcpy(track.szTrackName, "Track 3", 8);
  std::memcpy(track.szFileName, "D:\\MPEGAV\\AVSEQ03.DAT", 22);
  track.nVideoType = VEXA_ORV_VIDEOTYPE_VIDEOCD;
  track.bPlayed = 1;
  track.dwStartFrame = 0x01020304;
  track.dwEndFrame = 0xA0B0C0D0;
  const std::vector<BYTE> image = Bytes(track);
  // 396 is 0x018C, stored as 8C 01. The later offsets follow from the field widths: 14 + 128 =
  // 142, 142 + 256 = 398, and 12 more bytes give 410 = 14 + 396.
  ExpectAt(image, 0, {14, 0, 0x8C, 0x01, 14, 0, 0x44, 0x33, 0x22, 0x11, 3, 0, 4, 59, 'T'});
  ExpectAt(image, 142, {'D', ':', '\\'});
  ExpectAt(image, 398, {4, 0, 1, 0, 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0});
}

TEST(QxRecordsTest, WaveAndAudioTrackParts) {
  QXWAVETRACK wave{};
  wave.track = {14, 270, 28, 0, 1, 0, 0, 12};
  wave.format = {1, 2, 22050, 88200, 4};
  std::memcpy(wave.szFileName, "C:\\ORV\\REC\\A.WAV", 17);
  const std::vector<BYTE> image = Bytes(wave);
  // The format fills 14 to 27, so the file name starts at 28, the third field of the head. 88200
  // is 0x00015888, stored as 88 58 01 00.
  ExpectAt(image, 14, {1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 0x01, 0, 4, 0, 'C', ':'});

  QXAUDIOTRACK audio{};
  audio.track = {14, 40, 14, 7, 2, 0, 3, 30};
  std::memcpy(audio.szTrackName, "Second", 7);
  ExpectAt(Bytes(audio), 10, {2, 0, 3, 30, 'S', 'e', 'c'});
}

TEST(QxRecordsTest, VolumeInformationImage) {
  QXVOLINFO info{};
  info.nSize = 22;
  info.nExtraSize = 98;
  info.wDiscType = QX_CD_AUDIO;
  info.nTracks = 12;
  info.oTitle = 22;
  info.oArtist = 71;
  info.totalTime = {0, 45, 12, 30};
  info.wDriveLetter = 'D';
  info.dwDiscId = 0xCAFEBABE;
  std::memset(info.szTitle, ' ', sizeof info.szTitle);
  // Copies 8 characters without a NUL over the blanks, so the memset has to come first and the
  // title stays padded with spaces.
  std::memcpy(info.szTitle, QX_VOLINFO_UNLISTED, 8);
  info.szArtist[0] = 'X';
  const std::vector<BYTE> image = Bytes(info);
  ExpectAt(image, 0,
           {22,  0, 98,   0,    1,    0,    12,  0,   22,  0,   71,  0,   0,   45,  12, 30,
            'D', 0, 0xBE, 0xBA, 0xFE, 0xCA, 'g', 'b', 'g', 'l', 'p', 'g', 'l', 's', ' '});
  // The title runs from 22 to 70, 49 bytes, so its last blank lies right before the artist at 71.
  ExpectAt(image, 70, {' ', 'X'});
}

TEST(QxRecordsTest, SmallRecordImages) {
  QXVIDEORECT rect{16, 10, 330, 20, 260, 1, HWND(0x1234), HWND(0x0042)};
  // 330 is 0x014A and 260 is 0x0104. Each window handle takes two bytes, which brings the record
  // to the 16 in its first field.
  ExpectAt(Bytes(rect), 0, {16, 0, 10, 0, 0x4A, 1, 20, 0, 4, 1, 1, 0, 0x34, 0x12, 0x42, 0});

  QXVIDEOPARMS parms{6, QX_VIDEOPARMS_VALID, 1};
  EXPECT_EQ(Bytes(parms), (std::vector<BYTE>{6, 0, 1, 0, 1, 0}));

  QXCALL call{70, 0, 0, {}};
  std::memcpy(call.szNumber, "0891234", 8);
  ExpectAt(Bytes(call), 0, {70, 0, 0, 0, 0, 0, '0', '8', '9', '1', '2', '3', '4', 0});

  QXENUM file{308, 0, {}, {}, {}};
  std::memcpy(file.szName, "MSG1.WAV", 9);
  std::memcpy(file.szPath, "C:\\ORV\\TAM\\MSG1.WAV", 20);
  std::memcpy(file.szType, "unknown", 8);
  const std::vector<BYTE> image = Bytes(file);
  // 308 is 0x0134. Name, path and type start at 4, 4 + 32 = 36 and 36 + 256 = 292.
  ExpectAt(image, 0, {0x34, 0x01, 0, 0, 'M', 'S', 'G', '1'});
  ExpectAt(image, 36, {'C', ':', '\\'});
  ExpectAt(image, 292, {'u', 'n', 'k'});
}

TEST(QxRecordsTest, PackedTimeHasTheTrackInTheTopByte) {
  EXPECT_EQ(QxPackThms({5, 1, 2, 3}), 0x05010203u);
  // A track of 0xFF sets the top bit, so the result has to be unsigned.
  EXPECT_EQ(QxPackThms({0xFF, 0, 0, 0x80}), 0xFF000080u);
  QXTHMS time{9, 0, 59, 58};
  // In memory the track comes first, whereas a packed value stored low byte first has it last; the
  // two forms cannot be copied onto each other.
  EXPECT_EQ(Bytes(time), (std::vector<BYTE>{9, 0, 59, 58}));
}

}  // namespace
