// orvdemowaves: makes the demo tuner's three station sounds, a melody each over a steady drone,
// 22050 Hz 8-bit mono, four seconds that loop without a click: the drone makes whole periods in
// the loop and every note starts and ends at silence. Writes them as a C++ source for the set-up
// helper to carry, and as WAV files into a folder when one is given.
//
//   orvdemowaves OUTPUT.cpp [WAV-FOLDER]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kLoopSamples = kRate * 4;
constexpr int kNotes = 16;
constexpr int kAttack = 220;
constexpr int kRelease = 880;

struct Melody {
  const char* file;
  const char* symbol;
  double droneHertz;  // whole periods in the four seconds
  int notes[kNotes];  // note numbers, 69 = 440 Hz
};

const Melody kMelodies[] = {
    {"CLASSIC.WAV", "kDemoWaveClassic", 110.0, {60, 64, 67, 72, 67, 64, 60, 64, 65, 69, 72, 77, 72, 69, 67, 64}},
    {"ORVLIVE.WAV", "kDemoWaveOrvLive", 98.0, {62, 66, 69, 74, 73, 69, 66, 64, 62, 67, 71, 74, 71, 67, 64, 66}},
    {"VEXAFM.WAV", "kDemoWaveVexaFm", 82.5, {57, 60, 64, 69, 67, 64, 60, 62, 57, 62, 65, 69, 65, 62, 59, 56}},
};

double NoteHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<std::uint8_t> Samples(const Melody& melody) {
  std::vector<std::uint8_t> samples(kLoopSamples);
  for (int i = 0; i < kLoopSamples; ++i) {
    int note = i * kNotes / kLoopSamples;
    int start = note * kLoopSamples / kNotes;
    int end = (note + 1) * kLoopSamples / kNotes;
    int into = i - start;
    double envelope = std::min({1.0, into / double(kAttack), (end - i) / double(kRelease)});
    double tone = std::sin(2 * M_PI * NoteHertz(melody.notes[note]) * into / kRate);
    double drone = std::sin(2 * M_PI * melody.droneHertz * i / kRate);
    double value = 0.2 * drone + 0.45 * envelope * tone;
    long level = std::lround(128 + 127 * value);
    samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(level, 0L, 255L));
  }
  return samples;
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> WaveFile(const std::vector<std::uint8_t>& samples) {
  std::vector<std::uint8_t> file;
  auto size = static_cast<std::uint32_t>(samples.size());
  for (char c : std::string("RIFF")) file.push_back(static_cast<std::uint8_t>(c));
  Put(file, 36 + size, 4);
  for (char c : std::string("WAVEfmt ")) file.push_back(static_cast<std::uint8_t>(c));
  Put(file, 16, 4);
  Put(file, 1, 2);      // PCM
  Put(file, 1, 2);      // mono
  Put(file, kRate, 4);
  Put(file, kRate, 4);  // bytes per second
  Put(file, 1, 2);      // block alignment
  Put(file, 8, 2);      // bits per sample
  for (char c : std::string("data")) file.push_back(static_cast<std::uint8_t>(c));
  Put(file, size, 4);
  file.insert(file.end(), samples.begin(), samples.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: orvdemowaves OUTPUT.cpp [WAV-FOLDER]\n");
    return 2;
  }
  std::ofstream source(argv[1], std::ios::trunc);
  source << "// Made by orvdemowaves: the demo tuner's station sounds.\n#include <cstddef>\n\n"
            "struct DemoWave {\n  const char* name;\n  const unsigned char* bytes;\n  std::size_t size;\n};\n\n";
  for (const Melody& melody : kMelodies) {
    std::vector<std::uint8_t> file = WaveFile(Samples(melody));
    source << "static const unsigned char " << melody.symbol << "[] = {";
    for (std::size_t i = 0; i < file.size(); ++i) source << (i % 24 == 0 ? "\n" : "") << int(file[i]) << ',';
    source << "};\n";
    if (argc == 3) {
      std::ofstream wave(std::string(argv[2]) + "/" + melody.file, std::ios::binary | std::ios::trunc);
      wave.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
      if (!wave) return 1;
    }
  }
  source << "\nextern const DemoWave kDemoWaves[] = {\n";
  for (const Melody& melody : kMelodies) {
    source << "    {\"" << melody.file << "\", " << melody.symbol << ", sizeof " << melody.symbol << "},\n";
  }
  source << "};\nextern const std::size_t kDemoWaveCount = " << std::size(kMelodies) << ";\n";
  return source ? 0 : 1;
}
