// The decoding board's stream source and picture queue on arbitrary track bytes: as a file and
// as the raw sectors of a disc track, opened, played through, sought and mixed, it must end
// without reading or writing outside what it holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outside/mpegboard/decoder.h"
#include "outside/mpegboard/disc_layout.h"

namespace {

constexpr std::size_t kLongest = 512 * 1024;
constexpr DWORD kPlayMs = 4000;

void Play(std::vector<BYTE> bytes) {
  auto decoder = orv::outside::MpegDecoder::Open(std::move(bytes), 8000);
  if (!decoder) return;
  std::vector<float> sound(2 * 320);
  for (DWORD ms = 0; ms <= kPlayMs; ms += 40) {
    decoder->PictureAt(ms);
    decoder->MixSound(sound.data(), 320, 1.0F);
  }
  decoder->Seek(kPlayMs / 2);
  decoder->PictureAt(kPlayMs / 2 + 40);
  decoder->Seek(0);
  decoder->MixSound(sound.data(), 320, 0.5F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLongest) return 0;
  Play(std::vector<BYTE>(data, data + size));
  std::vector<BYTE> payloads;
  orv::outside::AppendSectorPayloads(data, size, payloads);
  if (!payloads.empty()) Play(std::move(payloads));
  return 0;
}
