// What the sound drivers' tests share: a mixer's controls and the writes made to it, a looping
// test tone on the wave line, and what sox finds in a recorded file.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/mixers/mixers.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/mmsystem/sound_engine.h"

namespace sound_checks {

using Values = std::vector<DWORD>;

// Every control of the simulated mixer `name`, installed as `device`, with its values.
inline std::map<DWORD, Values> Snapshot(const std::string& name, UINT device = 0) {
  std::map<DWORD, Values> values;
  for (const auto& destination : orv::outside::SimulatedMixer(name).destinations) {
    for (const auto& control : destination.line.controls) {
      values[control.id] = orv::mm::MixerValues(device, control.id);
    }
    for (const auto& source : destination.sources) {
      for (const auto& control : source.controls) values[control.id] = orv::mm::MixerValues(device, control.id);
    }
  }
  return values;
}

inline std::size_t MixerMark() { return orv::mm::MixerWrites(0).size(); }
// The writes to mixer 0 since the mark as control -> values, later writes winning.
inline std::map<DWORD, Values> WrittenSince(std::size_t mark) {
  std::map<DWORD, Values> written;
  std::vector<orv::mm::MixerWrite> writes = orv::mm::MixerWrites(0);
  for (std::size_t i = mark; i < writes.size(); ++i) written[writes[i].control] = writes[i].values;
  return written;
}

// A looping 1 kHz tone on the wave line: what the active client plays.
inline orv::mm::StreamId PlayTone() {
  orv::mm::PcmFormat format{1, 22050, 16};
  std::vector<BYTE> data(22050 * 2);
  for (std::size_t i = 0; i < 22050; ++i) {
    auto value = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 22050));
    data[2 * i] = static_cast<BYTE>(value & 0xFF);
    data[2 * i + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
  }
  orv::mm::SoundEngine& engine = orv::mm::SoundEngine::Get();
  orv::mm::StreamId tone = engine.CreateStream(format, std::move(data), true);
  engine.Start(tone, 0);
  return tone;
}

inline std::string Shell(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), &pclose);
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

// What soxi answers with the option for the file, e.g. "-r" the rate.
inline std::string Soxi(const char* option, const std::filesystem::path& file) {
  return Shell(std::string("soxi ") + option + " '" + file.string() + "'");
}

// The RMS amplitude sox finds in the file.
inline double Rms(const std::filesystem::path& file) {
  std::string stat = Shell("sox '" + file.string() + "' -n stat");
  auto at = stat.find("RMS     amplitude:");
  return at == std::string::npos ? -1.0 : std::stod(stat.substr(at + 18));
}

}  // namespace sound_checks
