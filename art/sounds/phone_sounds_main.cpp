// orvphonesounds: makes the demonstration phone's sounds, 8 kHz 16-bit mono: the dial, ringing,
// busy and error tones and a key's DTMF pair, the four answers and the greeting in the simulated
// line's voice, the answering machine's beep and three recorded messages. Writes them as WAV
// files into a folder and as a C++ source, each under the DOS path the set-up helper gives it.
//
//   orvphonesounds OUTPUT.cpp WAV-FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "outside/phoneline/voice.h"
#include "platform/mmsystem/wave_writer.h"

namespace {

using orv::outside::Samples;

// An int, so that the sample counts below come from whole-number arithmetic: 8000 * 120 / 1000 =
// 960 samples for 120 ms.
constexpr int kRate = static_cast<int>(orv::outside::kVoiceRate);
// These DOS directories go into the generated table; on the building machine just the file name
// after them is used.
constexpr const char* kWindows = "C:\\WINDOWS\\";
constexpr const char* kGreetings = "C:\\ORV\\TAM\\MSG\\";
constexpr const char* kMessages = "C:\\ORV\\TAM\\RECORD\\";

// A tone of one or two frequencies, softened at both ends so that it starts and stops without a
// click, followed by silence.
void Tone(Samples& out, double first, double second, int on_ms, int off_ms) {
  const int on = kRate * on_ms / 1000;
  const int ramp = kRate / 200;
  for (int i = 0; i < on; ++i) {
    // Rises over the first 5 ms, 40 samples at 8 kHz, and falls over the last 5. The first sample
    // is 0 and the last is 1/40 of full height.
    const double envelope = std::min({1.0, i / double(ramp), (on - i) / double(ramp)});
    double value = std::sin(2 * M_PI * first * i / kRate);
    // A second frequency of 0 means a single tone. The sum of two is halved, so the peak stays at
    // 9000 either way, well within 16 bits.
    if (second > 0) value = 0.5 * (value + std::sin(2 * M_PI * second * i / kRate));
    out.push_back(static_cast<std::int16_t>(std::lround(9000 * envelope * value)));
  }
  out.insert(out.end(), static_cast<std::size_t>(kRate * off_ms / 1000), 0);
}

// Takes '0' to '9'; another character would index outside the tables. For '7', row (7 - 1) / 3 = 2
// and column (7 - 1) % 3 = 0 give 852 and 1209 Hz.
Samples Dtmf(char key) {
  static constexpr double kRows[] = {697, 770, 852, 941};
  static constexpr double kColumns[] = {1209, 1336, 1477};
  const int digit = key - '0';
  // 1 to 9 in rows of three, 0 in the middle of the fourth row.
  const int row = digit == 0 ? 3 : (digit - 1) / 3;
  const int column = digit == 0 ? 1 : (digit - 1) % 3;
  Samples out;
  Tone(out, kRows[row], kColumns[column], 120, 80);
  return out;
}

// Each repeat ends with its silence, so the sound holds whole periods: the busy tone is one of 480
// ms on and 480 ms off.
Samples Pattern(double hertz, int on_ms, int off_ms, int times) {
  Samples out;
  for (int i = 0; i < times; ++i) Tone(out, hertz, 0, on_ms, off_ms);
  return out;
}

// Three rising tones of 330 ms, each with 30 ms of silence, and then a further half second: 1580
// ms in all.
Samples Information() {
  Samples out;
  for (double hertz : {950.0, 1400.0, 1800.0}) Tone(out, hertz, 0, 330, 30);
  out.insert(out.end(), static_cast<std::size_t>(kRate / 2), 0);
  return out;
}

// 50 ms of silence whose first 40 samples are overwritten with a spike that changes sign at every
// sample and dies away: 16000, -15600, 15200 and so on down to -400.
Samples Click() {
  Samples out(static_cast<std::size_t>(kRate / 20), 0);
  for (int i = 0; i < 40; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((40 - i) * 400 * (i % 2 ? -1 : 1));
  return out;
}

// The directory in the path matters to the generated table alone; the samples are mono at kRate.
struct Sound {
  std::string dos;  // where the set-up helper puts it
  Samples samples;
};

// The position in this list becomes the number in the generated array names. File names must
// differ even between directories, since the WAV files all land in one folder.
std::vector<Sound> Sounds() {
  using orv::outside::GeneratedVoice;
  std::vector<Sound> sounds;
  for (char key = '0'; key <= '9'; ++key) sounds.push_back({std::string(kWindows) + "beep" + key + ".wav", Dtmf(key)});
  sounds.push_back({std::string(kWindows) + "free_pdm.wav", Pattern(425, 1500, 100, 1)});
  sounds.push_back({std::string(kWindows) + "con_pdm.wav", Pattern(425, 1000, 4000, 1)});
  sounds.push_back({std::string(kWindows) + "busy.wav", Pattern(425, 480, 480, 1)});
  sounds.push_back({std::string(kWindows) + "invalid.wav", Information()});
  sounds.push_back({std::string(kWindows) + "errorsnd.wav", Pattern(425, 240, 240, 2)});
  sounds.push_back({std::string(kWindows) + "klick.wav", Click()});
  sounds.push_back({std::string(kWindows) + "signal.wav", Pattern(1000, 400, 200, 2)});
  sounds.push_back({std::string(kWindows) + "tambeep.wav", Pattern(1000, 500, 100, 1)});
  const char* answers[][2] = {
      {"e_msg.wav", "Hello, this is Anna. Leave a message after the tone."},
      {"d_msg.wav", "The office has moved. Please call the new number."},
      {"f_msg.wav", "Weather line: sunny spells, later light rain."},
      {"s_msg.wav", "Sorry, I am on the other line. Call again later."},
  };
  for (const auto& [file, text] : answers) sounds.push_back({std::string(kGreetings) + file, GeneratedVoice(text)});
  sounds.push_back({std::string(kGreetings) + "GREETING.WAV",
                    GeneratedVoice("You have reached the media centre. Please speak after the tone.")});
  const char* messages[] = {
      "Hi, it is Anna. Call me back tonight.",
      "This is the garage. Your car is ready.",
      "Reminder: the dentist, Tuesday at ten.",
  };
  int number = 1;
  for (const char* text : messages) {
    char name[16];
    // Gives MSG0001.WAV to MSG0003.WAV, which keep to the eight-and-three form of DOS names.
    std::snprintf(name, sizeof name, "MSG%04d.WAV", number++);
    sounds.push_back({std::string(kMessages) + name, GeneratedVoice(text)});
  }
  return sounds;
}

// Splits at the DOS separator by hand, as the building machine's path class need not treat a
// backslash as one. Without a backslash, rfind gives npos, adding 1 wraps to 0 and the whole name
// is returned.
std::string FileName(const std::string& dos) { return dos.substr(dos.rfind('\\') + 1); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvphonesounds OUTPUT.cpp WAV-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  std::ofstream source(argv[1], std::ios::trunc);
  source << "// Made by orvphonesounds: the demonstration phone's sounds.\n#include <cstddef>\n\n"
            "struct DemoWave {\n  const char* name;\n  const unsigned char* bytes;\n  std::size_t size;\n};\n\n";
  const std::vector<Sound> sounds = Sounds();
  const orv::mm::PcmFormat format{1, static_cast<DWORD>(kRate), 16};
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const std::filesystem::path path = folder / FileName(sounds[i].dos);
    orv::mm::WaveWriter writer;
    // The size is in bytes, two to a sample. Closing comes before the file is read back below, so
    // that the reader gets the finished file.
    if (!writer.Open(path, format) || !writer.Write(sounds[i].samples.data(), sounds[i].samples.size() * 2) ||
        !writer.Close()) {
      std::fprintf(stderr, "orvphonesounds: cannot write %s\n", path.string().c_str());
      return 1;
    }
    std::ifstream wave(path, std::ios::binary);
    // The array is made from the file itself and not from the samples, so the embedded copy
    // includes the WAV header and matches the disk byte for byte.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(wave), std::istreambuf_iterator<char>()};
    source << "static const unsigned char kPhoneWave" << i << "[] = {";
    // The cast to unsigned char keeps bytes above 127 from coming out negative where char is
    // signed, and int makes the stream print numbers and not characters.
    for (std::size_t b = 0; b < bytes.size(); ++b)
      source << (b % 24 == 0 ? "\n" : "") << int(static_cast<unsigned char>(bytes[b])) << ',';
    source << "};\n";
  }
  // A const object at namespace scope is local to its source file in C++; the extern lets other
  // files link to the table and its count.
  source << "\nextern const DemoWave kPhoneWaves[] = {\n";
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    std::string escaped;
    // Doubles each backslash, so that the string literal in the generated source yields the single
    // one again.
    for (char c : sounds[i].dos) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    source << "    {\"" << escaped << "\", kPhoneWave" << i << ", sizeof kPhoneWave" << i << "},\n";
  }
  source << "};\nextern const std::size_t kPhoneWaveCount = " << sounds.size() << ";\n";
  return source ? 0 : 1;
}
