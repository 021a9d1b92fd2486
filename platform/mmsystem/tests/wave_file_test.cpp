// RIFF reading through mmio and the wave file reader over it: whole files, memory images, and
// damaged files that must fail cleanly without reading past their chunks.
#include "platform/mmsystem/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/tests/wave_fixture.h"
#include "platform/testing/session_fixture.h"

namespace {

using orv::mm::PcmFormat;
using orv::mm::WaveFile;
using orv::mm::WaveFileError;

using orv::mm::testing::Chunk;
using orv::mm::testing::Le32;

// Builds RIFF files byte by byte, some sound and some damaged on purpose, and checks what the wave
// reader and the mmio calls beneath it make of them. The helpers nest chunks into a file image,
// with a size field that can be made to lie about the body. The fixture stores the image in the
// session's home and reads it back through its DOS path, so a test compares the returned reason,
// format and samples with what went in.
std::string Riff(const std::string& form, const std::string& chunks, std::optional<DWORD> size = std::nullopt) {
  return Chunk("RIFF", form + chunks, size);
}

std::string Fmt(WORD tag = 1, WORD channels = 1, DWORD rate = 22050, WORD bits = 8) {
  // Whole bytes per frame: 2 channels of 16 bits give 4, and 1 channel of 4 bits gives 0. The byte
  // rate follows from it, so a bad format keeps fields that agree with each other.
  WORD align = static_cast<WORD>(channels * bits / 8);
  PCMWAVEFORMAT format{{tag, channels, rate, rate * align, align}, bits};
  // The structure is copied as it lies in memory, which is also the layout of the chunk's body.
  return Chunk("fmt ", std::string(reinterpret_cast<const char*>(&format), sizeof format));
}

class WaveFileTest : public orv::testing::SessionTest {
protected:
  // Each call replaces the same file, so one test can read many images in turn.
  WaveFileError Read(const std::string& bytes, WaveFile* wave) {
    home_.WriteFile("ORV\\TEST.WAV", bytes);
    return orv::mm::ReadWaveFile("C:\\ORV\\TEST.WAV", wave);
  }
};

TEST_F(WaveFileTest, WhatTheWriterWritesReadsBackWithItsFormatAndSamples) {
  PcmFormat format{2, 44100, 16};
  // 0.25 s at 44100 is 11025 frames of 4 bytes, so 44100 bytes must come back unchanged.
  std::vector<BYTE> data = orv::mm::testing::Tone(format, 440, 0.25);
  orv::mm::testing::WriteWave(home_.OnC("ORV\\TONE.WAV"), format, data);
  WaveFile wave;
  ASSERT_EQ(orv::mm::ReadWaveFile("C:\\ORV\\TONE.WAV", &wave), WaveFileError::None);
  EXPECT_EQ(wave.format.wf.nChannels, 2);
  EXPECT_EQ(DWORD{wave.format.wf.nSamplesPerSec}, 44100u);
  EXPECT_EQ(DWORD{wave.format.wf.nAvgBytesPerSec}, 176400u);
  EXPECT_EQ(wave.format.wf.nBlockAlign, 4);
  EXPECT_EQ(wave.format.wBitsPerSample, 16);
  EXPECT_EQ(wave.data, data);

  // The same image from memory.
  std::string image = home_.ReadFile("ORV\\TONE.WAV");
  WaveFile fromMemory;
  ASSERT_EQ(orv::mm::ReadWaveMemory(image.data(), image.size(), &fromMemory), WaveFileError::None);
  EXPECT_EQ(fromMemory.data, data);
}

TEST_F(WaveFileTest, AnEmptyDataChunkReadsAsNoSound) {
  WaveFile wave;
  // The chunk after the empty one holds 40 bytes that must not be taken for the sound.
  ASSERT_EQ(Read(Riff("WAVE", Fmt() + Chunk("data", "") + Chunk("junk", std::string(40, '\0'))), &wave),
            WaveFileError::None);
  EXPECT_TRUE(wave.data.empty());
}

TEST_F(WaveFileTest, ChunksBeforeTheFormatAreSkippedWithTheirPadByte) {
  WaveFile wave;
  // LIST has 7 bytes, junk 1 and data 3, so each is followed by a pad byte. A reader that did not
  // step over it would look for the next chunk id one byte early, and one that counted it would
  // return four samples here.
  std::string file = Riff("WAVE", Chunk("LIST", "INFOabc") + Fmt() + Chunk("junk", "x") + Chunk("data", "\x10\x20\x30"));
  ASSERT_EQ(Read(file, &wave), WaveFileError::None);
  EXPECT_EQ(wave.data, (std::vector<BYTE>{0x10, 0x20, 0x30}));
}

TEST_F(WaveFileTest, DamagedFilesFailWithTheirReason) {
  struct Case {
    const char* what;
    std::string bytes;
    WaveFileError error;
  };
  // Good data for the rows about the form or the format, so that these are the cause of the
  // failure.
  const std::string data = Chunk("data", "\x80\x81");
  // The sizes given by hand reach past what is there: 4000 for a 16-byte fmt, 0x10000 for 2 bytes
  // of data. The short header is built with an explicit length because its bytes include a zero,
  // which would otherwise end the string. The unplayable formats are complete fmt chunks, so they
  // get NotPcm and not NoFormat.
  const std::vector<Case> cases = {
      {"empty", "", WaveFileError::NotWave},
      {"not RIFF", "RIFX" + Le32(4) + "WAVE", WaveFileError::NotWave},
      {"another form", Riff("AVI ", Fmt() + data), WaveFileError::NotWave},
      {"RIFF size past the file", Riff("WAVE", Fmt() + data, 0x7FFFFFF0), WaveFileError::NotWave},
      {"header cut short", std::string("RIFF\x10\x00", 6), WaveFileError::NotWave},
      {"no fmt", Riff("WAVE", data), WaveFileError::NoFormat},
      {"fmt of 10 bytes", Riff("WAVE", Chunk("fmt ", std::string(10, '\1')) + data), WaveFileError::NoFormat},
      {"fmt past the RIFF", Riff("WAVE", Chunk("fmt ", std::string(16, '\1'), 4000)), WaveFileError::NoFormat},
      {"format tag 2", Riff("WAVE", Fmt(2) + data), WaveFileError::NotPcm},
      {"4 bits", Riff("WAVE", Fmt(1, 1, 22050, 4) + data), WaveFileError::NotPcm},
      {"3 channels", Riff("WAVE", Fmt(1, 3) + data), WaveFileError::NotPcm},
      {"96 kHz", Riff("WAVE", Fmt(1, 2, 96000, 16) + data), WaveFileError::NotPcm},
      {"no data", Riff("WAVE", Fmt()), WaveFileError::NoData},
      {"data past the RIFF", Riff("WAVE", Fmt() + Chunk("data", "ab", 0x10000)), WaveFileError::NoData},
  };
  for (const Case& c : cases) {
    WaveFile wave;
    EXPECT_EQ(Read(c.bytes, &wave), c.error) << c.what;
  }
  WaveFile wave;
  // A missing file has a reason of its own, apart from those for damaged content.
  EXPECT_EQ(orv::mm::ReadWaveFile("C:\\ORV\\NONE.WAV", &wave), WaveFileError::CannotOpen);
}

TEST_F(WaveFileTest, MmioReadsStopAtTheEndOfTheFileAndAscendGoesPastThePad) {
  // The layout: the RIFF header and form type take bytes 0 to 11, the first chunk's header 12 to
  // 19, its body 20 to 22 and the pad byte 23, and the second chunk starts at 24.
  home_.WriteFile("ORV\\PIECES.RIF", Riff("TEST", Chunk("odd ", "abc") + Chunk("next", "wxyz")));
  // A writable array, as mmioOpen takes a non-const name.
  char name[] = "C:\\ORV\\PIECES.RIF";
  MMIOINFO info{};
  HMMIO mmio = mmioOpen(name, &info, MMIO_READ);
  ASSERT_NE(mmio, 0);
  MMCKINFO riff{};
  ASSERT_EQ(mmioDescend(mmio, &riff, nullptr, 0), 0u);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  EXPECT_EQ(riff.fccType, mmioFOURCC('T', 'E', 'S', 'T'));
  MMCKINFO odd{};
  // Without a search flag the descend takes whatever chunk comes next inside the parent.
  ASSERT_EQ(mmioDescend(mmio, &odd, &riff, 0), 0u);
  EXPECT_EQ(odd.cksize, 3u);
  // Must land on byte 24, after the pad; from byte 23 the search below would read a shifted id.
  ASSERT_EQ(mmioAscend(mmio, &odd, 0), 0u);
  MMCKINFO next{};
  next.ckid = mmioFOURCC('n', 'e', 'x', 't');
  ASSERT_EQ(mmioDescend(mmio, &next, &riff, MMIO_FINDCHUNK), 0u);
  char buffer[16] = {};
  EXPECT_EQ(mmioRead(mmio, buffer, sizeof buffer), 4);  // the rest of the file only
  // The buffer was zeroed and only 4 of its 16 bytes were filled, so it ends as a string.
  EXPECT_STREQ(buffer, "wxyz");
  EXPECT_EQ(mmioRead(mmio, buffer, sizeof buffer), 0);
  MMCKINFO missing{};
  missing.ckid = mmioFOURCC('n', 'o', 'n', 'e');
  // Back to the first chunk, just after the form type, so that the search passes over both chunks
  // before it gives up.
  mmioSeek(mmio, 12, 0);
  EXPECT_EQ(mmioDescend(mmio, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioClose(mmio, 0), 0u);
  EXPECT_EQ(mmioClose(mmio, 0), MMSYSERR_INVALHANDLE);
  // A stale handle gives -1, which a caller can tell from the 0 at the end of the file.
  EXPECT_EQ(mmioRead(mmio, buffer, 1), -1);

  char missingName[] = "C:\\ORV\\ABSENT.RIF";
  EXPECT_EQ(mmioOpen(missingName, &info, MMIO_READ), 0);
  // A failed open returns no handle, so the cause comes back through the info structure.
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
}

}  // namespace
