// The [Phone] reader, the party a number reaches, and the WAV decoder behind the spoken voice.
#include "outside/phoneline/phone_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "outside/phoneline/voice.h"

namespace {

using orv::outside::FindParty;
using orv::outside::ParsePhoneWorld;
using orv::outside::PhoneParty;

// Seven lines must be refused one by one without losing the good ones: an unknown answer word, a
// letter in a number, 100 rings, a negative time, a call with one field, the unknown key Caller
// and a line with no equals sign.
TEST(PhoneWorldTest, ReadsPartiesAndCallsAndNamesWhatItLeavesOut) {
  const auto world = ParsePhoneWorld(
      "Number=+49 (30) 5550100\r\n"
      "Party1=5550123,answer,2,Hello, this is Anna.\r\n"
      "Party2=+49 (30) 5550177,BUSY,0,\r\n"
      "Party3=5550199,noanswer,0,\r\n"
      "Party4=5550111,maybe,1,x\r\n"
      "Party5=55a,answer,1,x\r\n"
      "Party6=5550112,answer,100,x\r\n"
      "Call1=90,5550123,Hello again, Anna here.\r\n"
      "Call2=-1,5550123,x\r\n"
      "Call3=5\r\n"
      "Caller=1,2,3\r\n"
      "garbage\r\n");
  EXPECT_EQ(world.number, "+49 (30) 5550100");
  ASSERT_EQ(world.parties.size(), 3u);
  EXPECT_EQ(world.parties[0].answer, PhoneParty::Answer::kAnswer);
  EXPECT_EQ(world.parties[0].rings, 2);
  EXPECT_EQ(world.parties[0].text, "Hello, this is Anna.");  // commas in the text stay
  EXPECT_EQ(world.parties[1].answer, PhoneParty::Answer::kBusy);
  EXPECT_EQ(world.parties[2].answer, PhoneParty::Answer::kNoAnswer);
  ASSERT_EQ(world.calls.size(), 1u);
  EXPECT_EQ(world.calls[0].seconds, 90u);
  EXPECT_EQ(world.calls[0].text, "Hello again, Anna here.");
  EXPECT_EQ(world.errors.size(), 7u);

  EXPECT_EQ(FindParty(world, "5550123"), &world.parties[0]);
  // The entry is written +49 (30) 5550177, so comparing the strings as they stand would miss it.
  EXPECT_EQ(FindParty(world, "0305550177"), &world.parties[1]);  // dialled with the area code
  EXPECT_EQ(FindParty(world, "5550000"), nullptr);
  // These digits end 5550123, but so short a tail must not reach a party.
  EXPECT_EQ(FindParty(world, "23"), nullptr);
}

// Builds a WAV file with a 44-byte header. The data size is passed apart from the samples, so a
// test can claim a length the bytes do not have. Samples are interleaved when there are two
// channels.
std::vector<std::uint8_t> Wav(DWORD rate, WORD channels, const std::vector<std::int16_t>& frames, DWORD data_size) {
  std::vector<std::uint8_t> bytes;
  auto put32 = [&](DWORD v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto put16 = [&](WORD v) { bytes.push_back(static_cast<std::uint8_t>(v)); bytes.push_back(static_cast<std::uint8_t>(v >> 8)); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(t[i])); };
  tag("RIFF");
  put32(0xFFFFFFFF);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(channels);
  put32(rate);
  put32(rate * channels * 2);
  put16(static_cast<WORD>(channels * 2));
  put16(16);
  tag("data");
  put32(data_size);
  for (std::int16_t s : frames) put16(static_cast<WORD>(s));
  return bytes;
}

TEST(PhoneWorldTest, WavFilesAreResampledToTheLineRate) {
  orv::outside::Samples samples;
  // espeak-ng's streamed form: an open data size, 22050 Hz.
  const std::vector<std::int16_t> ramp(22050, 1000);
  ASSERT_TRUE(orv::outside::DecodeWav(Wav(22050, 1, ramp, 0xFFFFFFFF), samples));
  EXPECT_EQ(samples.size(), 8000u);
  EXPECT_EQ(samples[100], 1000);
  // Two channels mixed.
  ASSERT_TRUE(orv::outside::DecodeWav(Wav(8000, 2, {100, 300, 100, 300}, 8), samples));
  EXPECT_EQ(samples, (orv::outside::Samples{200, 200}));
  // Damaged: no format, cut header, 8-bit.
  std::vector<std::uint8_t> cut = Wav(8000, 1, {1, 2}, 4);
  // The format chunk's body starts at byte 20, so 30 bytes leave 10 of the 16 it needs.
  cut.resize(30);
  EXPECT_FALSE(orv::outside::DecodeWav(cut, samples));
  std::vector<std::uint8_t> eight = Wav(8000, 1, {1, 2}, 4);
  // Byte 34 is the low byte of the bits per sample, 14 bytes into the format chunk's body.
  eight[34] = 8;
  EXPECT_FALSE(orv::outside::DecodeWav(eight, samples));
  EXPECT_FALSE(orv::outside::DecodeWav(std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}, samples));
  // The generated voice lasts by its letters and pauses, and is not silent.
  const auto voice = orv::outside::GeneratedVoice("Hello there");
  // Ten letters of 70 ms and one space of 90 ms give 790 ms.
  EXPECT_EQ(orv::outside::DurationMs(voice), 10 * 70 + 90u);
  EXPECT_NE(*std::max_element(voice.begin(), voice.end()), 0);
}

}  // namespace
