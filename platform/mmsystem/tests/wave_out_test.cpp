// waveOut on virtual time: the formats it takes, blocks done in order when the clock has passed
// them, pause and restart, reset, and the errors of misuse.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"
#include "platform/testing/headless_session.h"

namespace {

// Plays short silent blocks through waveOut and checks when each one comes back, on a clock that
// moves only as the tests advance it. The callback logs every device message with its header and
// tick in g_notices, where the message for the open always comes first. A test opens a device,
// prepares and writes blocks, advances the clock and compares the log, the header flags and the
// sample position. The blocks last a chosen number of milliseconds at 8000 bytes per second, so
// the expected positions are simple products.
struct Done {
  UINT message;
  WAVEHDR* header;
  DWORD time;
};
std::vector<Done> g_notices;

// The third message parameter is read as the finished block's header; it is of use for the done
// messages, not for open and close.
void CALLBACK Notify(HWAVEOUT, UINT message, DWORD_PTR, DWORD_PTR header, DWORD_PTR) {
  g_notices.push_back({message, reinterpret_cast<WAVEHDR*>(header), GetTickCount()});
}

// Derives block size and byte rate from the other fields, so a refused format in the table fails
// for the field the row names and not for a mismatch.
PCMWAVEFORMAT Pcm(WORD channels, DWORD rate, WORD bits, WORD tag = WAVE_FORMAT_PCM) {
  WORD align = static_cast<WORD>(channels * bits / 8);
  return PCMWAVEFORMAT{{tag, channels, rate, rate * align, align}, bits};
}

class WaveOutTest : public orv::testing::HeadlessSessionTest {
protected:
  void SetUp() override {
    orv::mm::SetAudioSettings({orv::mm::AudioOutput::File, 48000});
    HeadlessSessionTest::SetUp();
    g_notices.clear();
  }

  HWAVEOUT Open(const PCMWAVEFORMAT& format) {
    HWAVEOUT device = 0;
    EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format.wf, reinterpret_cast<DWORD_PTR>(&Notify), 0,
                          CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return device;
  }

  // A prepared block of `ms` milliseconds of 8-bit mono silence at 8000 samples/s.
  WAVEHDR* Block(HWAVEOUT device, DWORD ms) {
    // 8000 one-byte samples per second are 8 bytes per millisecond, so 200 ms make 1600 bytes.
    // 0x80 is the middle of the unsigned 8-bit range and so is silence.
    buffers_.emplace_back(ms * 8, BYTE{0x80});
    // The device keeps the address of the header while the block is queued. Allocating each header
    // on its own keeps that address fixed when the list grows, and the sample bytes stay in place
    // because moving a vector does not move its contents.
    headers_.push_back(std::make_unique<WAVEHDR>());
    WAVEHDR* header = headers_.back().get();
    header->lpData = reinterpret_cast<char*>(buffers_.back().data());
    header->dwBufferLength = static_cast<DWORD>(buffers_.back().size());
    EXPECT_EQ(waveOutPrepareHeader(device, header, sizeof *header), MMSYSERR_NOERROR);
    return header;
  }

  DWORD Samples(HWAVEOUT device) {
    // Asks for the position in samples; the union is then read in that same unit.
    MMTIME time{TIME_SAMPLES, {}};
    waveOutGetPosition(device, &time, sizeof time);
    return time.u.sample;
  }

  std::vector<std::vector<BYTE>> buffers_;
  std::vector<std::unique_ptr<WAVEHDR>> headers_;
};

TEST_F(WaveOutTest, TheMapperTakesPcmOfTheUsualSizesOnly) {
  struct Case {
    PCMWAVEFORMAT format;
    UINT result;
  };
  // The rows step just past each limit: 7999 and 48001 around the accepted 8000 to 48000, three
  // channels, sizes other than 8 and 16 bits, and a tag that is not PCM. A query opens nothing, so
  // no handle pointer is needed.
  const Case cases[] = {
      {Pcm(1, 8000, 8), MMSYSERR_NOERROR},   {Pcm(2, 48000, 16), MMSYSERR_NOERROR},
      {Pcm(1, 22050, 8), MMSYSERR_NOERROR},  {Pcm(1, 7999, 8), WAVERR_BADFORMAT},
      {Pcm(1, 48001, 8), WAVERR_BADFORMAT},  {Pcm(3, 22050, 8), WAVERR_BADFORMAT},
      {Pcm(1, 22050, 12), WAVERR_BADFORMAT}, {Pcm(1, 22050, 4), WAVERR_BADFORMAT},
      {Pcm(1, 22050, 8, 2), WAVERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format.wf, 0, 0, WAVE_FORMAT_QUERY), c.result)
        << c.format.wf.nChannels << " x " << c.format.wBitsPerSample << " @ " << c.format.wf.nSamplesPerSec;
  }
  PCMWAVEFORMAT badAlign = Pcm(2, 22050, 16);
  // 2 channels of 16 bits need 4 bytes per frame, so 2 contradicts the other fields.
  badAlign.wf.nBlockAlign = 2;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &badAlign.wf, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  // The format is one accepted above, which leaves the device number as the reason for the
  // refusal.
  PCMWAVEFORMAT good = Pcm(1, 8000, 8);
  EXPECT_EQ(waveOutOpen(nullptr, 1, &good.wf, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
}

TEST_F(WaveOutTest, BlocksAreDoneInOrderOnceTheClockHasPlayedThem) {
  HWAVEOUT device = Open(Pcm(1, 8000, 8));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].message, MM_WOM_OPEN);
  DWORD start = GetTickCount();
  WAVEHDR* first = Block(device, 200);
  WAVEHDR* second = Block(device, 300);
  ASSERT_EQ(waveOutWrite(device, first, sizeof *first), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(device, second, sizeof *second), MMSYSERR_NOERROR);
  EXPECT_TRUE(first->dwFlags & WHDR_INQUEUE);
  // A queued block cannot be unprepared, since the device still reads from it.
  EXPECT_EQ(waveOutUnprepareHeader(device, first, sizeof *first), WAVERR_STILLPLAYING);
  Advance(100);
  EXPECT_EQ(Samples(device), 800u);
  EXPECT_EQ(g_notices.size(), 1u);
  // At 600 ms both blocks are over: the first ended at 200 and the second, queued behind it, at
  // 200 + 300 = 500.
  Advance(500);
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_EQ(g_notices[1].header, first);
  EXPECT_EQ(g_notices[2].header, second);
  EXPECT_GE(g_notices[1].time - start, 200u);
  EXPECT_LT(g_notices[1].time - start, 200u + 55);  // on the next system tick
  EXPECT_GE(g_notices[2].time - start, 500u);
  EXPECT_TRUE(second->dwFlags & WHDR_DONE);
  // 1600 + 2400 samples.
  EXPECT_EQ(Samples(device), 4000u);  // the whole of both, no further
  EXPECT_EQ(waveOutUnprepareHeader(device, first, sizeof *first), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  EXPECT_EQ(g_notices.back().message, MM_WOM_CLOSE);
}

TEST_F(WaveOutTest, PauseHoldsThePositionAndRestartGoesOn) {
  HWAVEOUT device = Open(Pcm(1, 8000, 8));
  WAVEHDR* block = Block(device, 1000);
  ASSERT_EQ(waveOutWrite(device, block, sizeof *block), MMSYSERR_NOERROR);
  Advance(250);
  EXPECT_EQ(waveOutPause(device), MMSYSERR_NOERROR);
  Advance(2000);
  // 250 ms at 8000 samples/s; the two seconds spent paused add nothing.
  EXPECT_EQ(Samples(device), 2000u);
  EXPECT_EQ(g_notices.size(), 1u);  // only the open
  EXPECT_EQ(waveOutRestart(device), MMSYSERR_NOERROR);
  Advance(500);
  // 2000 from before the pause plus 4000 for the 500 ms after it.
  EXPECT_EQ(Samples(device), 6000u);
  // 1050 ms played in all, past the end of the 1000 ms block.
  Advance(300);
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[1].header, block);
  waveOutClose(device);
}

TEST_F(WaveOutTest, ResetGivesEveryBlockBackAndStartsAgainFromZero) {
  HWAVEOUT device = Open(Pcm(1, 8000, 8));
  WAVEHDR* first = Block(device, 500);
  WAVEHDR* second = Block(device, 500);
  waveOutWrite(device, first, sizeof *first);
  waveOutWrite(device, second, sizeof *second);
  Advance(100);
  // Refused while blocks are queued; the reset below is what frees them.
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  // The open and both blocks. The clock has not moved since the reset, so the blocks are reported
  // within the call and not on a later tick.
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_TRUE(first->dwFlags & WHDR_DONE);
  EXPECT_FALSE(second->dwFlags & WHDR_INQUEUE);
  EXPECT_EQ(Samples(device), 0u);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, MisuseIsRefused) {
  HWAVEOUT device = Open(Pcm(1, 8000, 8));
  // Its flags are zero, so it was never prepared, although its data and length are valid.
  WAVEHDR unprepared{};
  std::vector<BYTE> data(80, 0x80);
  unprepared.lpData = reinterpret_cast<char*>(data.data());
  unprepared.dwBufferLength = 80;
  EXPECT_EQ(waveOutWrite(device, &unprepared, sizeof unprepared), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutWrite(device, nullptr, sizeof unprepared), MMSYSERR_INVALPARAM);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // The handle is dead after the close, for closing again as well as for any other call.
  EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutPause(device), MMSYSERR_INVALHANDLE);
}

}  // namespace
