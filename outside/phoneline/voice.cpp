// Speaking the parties' texts.
#include "outside/phoneline/voice.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so the child gets the
// parent's environment.
extern char** environ;

namespace orv::outside {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Counted in bytes and applied to both voices. It keeps a generated text to at most 2000 pauses of
// 90 ms, or 180 s.
constexpr std::size_t kMaxTextLength = 2000;
constexpr std::size_t kMaxWavBytes = 64u << 20;

// Assembles the little-endian value byte by byte, so alignment and host byte order do not matter.
// The caller must make sure four bytes exist at the position. Each byte is widened first, because
// shifting an int by 24 could reach its sign bit.
DWORD Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<DWORD>(bytes[at]) | static_cast<DWORD>(bytes[at + 1]) << 8 |
         static_cast<DWORD>(bytes[at + 2]) << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
}

WORD Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<WORD>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

// Depends on nothing but the text, so the same text gives the same samples. At 8000 Hz a syllable
// is 560 samples and a pause 720. Empty text gives no samples.
Samples GeneratedVoice(const std::string& text) {
  Samples samples;
  const std::size_t length = text.size() < kMaxTextLength ? text.size() : kMaxTextLength;
  constexpr std::size_t kSyllable = kVoiceRate * 70 / 1000;
  constexpr std::size_t kPause = kVoiceRate * 90 / 1000;
  // Carried from letter to letter, so the pitch wave does not jump when the frequency changes. The
  // formants restart with each letter instead, where the envelope is zero and the break cannot be
  // heard.
  double phase_pitch = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Unsigned, so bytes above 127 do not turn negative and upset the remainders below. A UTF-8
    // letter of several bytes gives one syllable per byte.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == ',' || c == '.' || c == '!' || c == '?') {
      samples.insert(samples.end(), kPause, 0);
      continue;
    }
    // A pitch that moves a little per letter and two formants chosen by it.
    const double pitch = 110.0 + (c % 7) * 6.0;
    // For 'H', code 72, the pitch is 110 + 2 * 6 = 122 Hz and the formants are 350 + 6 * 45 = 620
    // Hz and 1100 + 7 * 90 = 1730 Hz.
    const double formant1 = 350.0 + (c % 11) * 45.0;
    const double formant2 = 1100.0 + (c % 13) * 90.0;
    for (std::size_t n = 0; n < kSyllable; ++n) {
      const double t = static_cast<double>(n) / kVoiceRate;
      const double envelope = std::sin(kPi * static_cast<double>(n) / kSyllable);
      phase_pitch += 2 * kPi * pitch / kVoiceRate;
      const double source = 0.5 + 0.5 * std::sin(phase_pitch);
      const double value = source * envelope *
                           (0.6 * std::sin(2 * kPi * formant1 * t) + 0.3 * std::sin(2 * kPi * formant2 * t));
      // The two formants add up to at most 0.9 in size, so the sample stays within 10800 and fits
      // 16 bits.
      samples.push_back(static_cast<std::int16_t>(value * 12000));
    }
  }
  return samples;
}

// Walks the chunks after the 12-byte RIFF header until the first data chunk, which must follow a
// format chunk. The samples are left empty on every false result. A data chunk without a whole
// frame returns true with no samples, which Speak treats as a failure.
bool DecodeWav(std::span<const std::uint8_t> bytes, Samples& samples) {
  samples.clear();
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  WORD channels = 0;
  DWORD rate = 0;
  bool format_seen = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const DWORD size = Read32(bytes, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = bytes.size() - body;
    // A streamed file gives its data chunk an open size: it runs to the end.
    const std::size_t length = size < available ? size : available;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      // The fields read below reach to byte 15 of the body. Format tag 1 is plain PCM.
      if (length < 16) return false;
      if (Read16(bytes, body) != 1 || Read16(bytes, body + 14) != 16) return false;
      channels = Read16(bytes, body + 2);
      rate = Read32(bytes, body + 4);
      // Channels and rate are both divisors further down, so zero must not get through.
      if (channels == 0 || channels > 8 || rate < 1000 || rate > 192000) return false;
      format_seen = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (!format_seen) return false;
      const std::size_t frames = length / (2u * channels);
      if (frames == 0) return true;
      // The product is taken in 64 bits, and rounding down keeps every source position below the
      // frame count. A partial frame at the end was already dropped.
      const std::size_t out = static_cast<std::size_t>(static_cast<unsigned long long>(frames) * kVoiceRate / rate);
      samples.reserve(out);
      for (std::size_t i = 0; i < out; ++i) {
        // Linear interpolation between neighbouring frames. At 22050 Hz, output sample 1 lies at
        // 2.75625: frame 2 plus 0.75625 of the step to frame 3. The last frame serves as its own
        // neighbour.
        const double position = static_cast<double>(i) * rate / kVoiceRate;
        const std::size_t first = static_cast<std::size_t>(position);
        const std::size_t second = first + 1 < frames ? first + 1 : first;
        const double fraction = position - static_cast<double>(first);
        double value = 0;
        for (WORD channel = 0; channel < channels; ++channel) {
          const auto a = static_cast<std::int16_t>(Read16(bytes, body + (first * channels + channel) * 2));
          const auto b = static_cast<std::int16_t>(Read16(bytes, body + (second * channels + channel) * 2));
          value += a + (b - a) * fraction;
        }
        samples.push_back(static_cast<std::int16_t>(value / channels));
      }
      return true;
    }
    // Only the data chunk may claim more than is there. For the others this check also keeps the
    // next position inside the file.
    if (size > available) return false;
    // RIFF pads odd chunks to an even length, so a 5-byte chunk takes 6.
    at = body + size + (size & 1);
  }
  return false;
}

Samples EspeakVoice(const std::string& text) {
  // The text goes in on standard input, so that nothing in it can read as an option.
  int input[2];
  int output[2];
  // A socket, so that a reader that is gone refuses the text instead of raising SIGPIPE.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, input) != 0) return {};
  if (pipe(output) != 0) {
    close(input[0]);
    close(input[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // The child must not keep the parent's ends. Holding the writing end of its own input, it would
  // never see the input finish.
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "espeak-ng";
  std::string stdout_flag = "--stdout";
  char* argv[] = {program.data(), stdout_flag.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "espeak-ng", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. While it held the output's writing end, the read loop
  // below would never reach the end of the stream.
  close(input[0]);
  close(output[1]);
  std::vector<std::uint8_t> bytes;
  if (spawned == 0) {
    // Short enough for the pipe: written whole before the reading starts.
    const std::string spoken = text.substr(0, kMaxTextLength) + "\n";
    const ssize_t written = send(input[1], spoken.data(), spoken.size(), MSG_NOSIGNAL);
    (void)written;
  }
  // Closing marks the end of the text, which the child may wait for before it speaks.
  close(input[1]);
  if (spawned == 0) {
    std::uint8_t buffer[4096];
    for (;;) {
      const ssize_t got = read(output[0], buffer, sizeof buffer);
      if (got <= 0) break;
      if (bytes.size() + static_cast<std::size_t>(got) > kMaxWavBytes) break;
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
  }
  // This comes before waitpid: if reading stopped at the size limit, a child still writing to a
  // full pipe would block, and the wait would never end.
  close(output[0]);
  if (spawned != 0) return {};
  int status = 0;
  waitpid(child, &status, 0);
  Samples samples;
  // A successful spawn does not prove the program ran, since a failed exec may show only as a
  // non-zero exit status. That case, a death by signal and an undecodable file all give the empty
  // result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !DecodeWav(bytes, samples)) return {};
  return samples;
}

// An empty result from espeak-ng, for whatever reason, falls through to the generated voice, so
// callers need not know which one spoke.
Samples Speak(const std::string& text, bool real) {
  if (real) {
    Samples spoken = EspeakVoice(text);
    if (!spoken.empty()) return spoken;
  }
  return GeneratedVoice(text);
}

}  // namespace orv::outside
