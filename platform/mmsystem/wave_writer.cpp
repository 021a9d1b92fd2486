/*
 * Streams PCM into a file behind a fixed header whose two size fields first describe an empty
 * file. Open comes before Write, which appends and counts; Update goes back to patch the sizes
 * from that count and returns to the end. Close does a last Update, and both Open and the
 * destructor call it. A failed write is remembered in failed_ and makes later calls report false
 * until the next Open.
 */
#include "platform/mmsystem/wave_writer.h"

#include <cstring>
#include <limits>

namespace orv::mm {

namespace {

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void PutWord(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value) {
  PutWord(at, static_cast<WORD>(value));
  PutWord(at + 2, static_cast<WORD>(value >> 16));
}

// 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header. The RIFF size leaves out
// its own first 8 bytes, hence the 36 used below.
constexpr long kHeaderBytes = 44;
// The most data the 32-bit RIFF size can describe.
constexpr std::uint64_t kMaxData = std::numeric_limits<DWORD>::max() - (kHeaderBytes - 8);

}  // namespace

WaveWriter::~WaveWriter() { Close(); }

bool WaveWriter::Open(const std::filesystem::path& path, const PcmFormat& format) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  data_bytes_ = 0;
  failed_ = false;
  BYTE header[kHeaderBytes] = {};
  std::memcpy(header, "RIFF", 4);
  PutDword(header + 4, kHeaderBytes - 8);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutDword(header + 16, 16);
  PutWord(header + 20, WAVE_FORMAT_PCM);
  PutWord(header + 22, format.channels);
  PutDword(header + 24, format.samplesPerSec);
  PutDword(header + 28, format.BytesPerSec());
  PutWord(header + 32, format.BlockAlign());
  PutWord(header + 34, format.bitsPerSample);
  std::memcpy(header + 36, "data", 4);
  PutDword(header + 40, 0);
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) failed_ = true;
  return !failed_;
}

bool WaveWriter::Write(const void* data, std::size_t bytes) {
  if (file_ == nullptr || failed_) return false;
  // Subtracting keeps the test from overflowing; data_bytes_ cannot exceed kMaxData because each
  // addition passed here.
  if (bytes > kMaxData - data_bytes_) {
    failed_ = true;  // past what the format can hold
    return false;
  }
  if (std::fwrite(data, 1, bytes, file_) != bytes) failed_ = true;
  data_bytes_ += bytes;
  return !failed_;
}

bool WaveWriter::Update() {
  if (file_ == nullptr) return false;
  BYTE size[4];
  long end = std::ftell(file_);
  // After 1000 bytes of data this is 1036, and the data size below is 1000.
  PutDword(size, static_cast<DWORD>(kHeaderBytes - 8 + data_bytes_));
  bool ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
  PutDword(size, static_cast<DWORD>(data_bytes_));
  ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4;
  ok = ok && std::fseek(file_, end, SEEK_SET) == 0 && std::fflush(file_) == 0;
  return ok && !failed_;
}

bool WaveWriter::Close() {
  if (file_ == nullptr) return false;
  bool ok = Update();
  // fclose stands first so that it runs even when Update failed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace orv::mm
