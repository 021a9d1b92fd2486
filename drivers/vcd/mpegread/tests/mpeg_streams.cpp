/*
 * Gives the tests their reference data, worked out without the reader under test: raw stream
 * bytes, a byte-by-byte list of start codes, and packet rows parsed from a text file beside each
 * stream. The searches and the pack parser are then compared with these lists.
 */
#include "drivers/vcd/mpegread/tests/mpeg_streams.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace mpeg_testing {

std::filesystem::path StreamFolder() { return MPEG_TEST_STREAMS; }

std::vector<BYTE> ReadStream(const std::string& name) {
  std::ifstream in(StreamFolder() / name, std::ios::binary);
  // A file that can't be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string InstallStream(const orv::testing::TempHome& home, const std::string& name) {
  std::filesystem::create_directories(home.OnC("MPEG"));
  std::filesystem::copy_file(StreamFolder() / name, home.OnC("MPEG\\" + name),
                             std::filesystem::copy_options::overwrite_existing);
  return "C:\\MPEG\\" + name;
}

std::vector<StartCode> ScanStartCodes(const std::vector<BYTE>& bytes) {
  std::vector<StartCode> codes;
  for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
    int type = -1;
    // The coding type sits below the last two bits of the 10-bit temporal reference: 0x08 gives 1,
    // an intra picture. A header cut before this byte keeps -1.
    if (bytes[i + 3] == 0 && i + 5 < bytes.size()) type = (bytes[i + 5] >> 3) & 7;
    codes.push_back({static_cast<long>(i), bytes[i + 3], type});
  }
  return codes;
}

std::vector<ProbedPacket> ProbedPackets(const std::string& stream) {
  std::ifstream in(StreamFolder() / std::filesystem::path(stream).replace_extension(".packets"));
  std::vector<ProbedPacket> packets;
  std::string line;
  auto number = [](const std::string& field) { return field == "N/A" ? -1LL : std::stoll(field); };
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string stream_index, pts, dts, pos;
    std::getline(fields, stream_index, ',');
    std::getline(fields, pts, ',');
    std::getline(fields, dts, ',');
    std::getline(fields, pos, ',');
    packets.push_back({std::stoi(stream_index), number(pts), number(dts), number(pos)});
  }
  return packets;
}

long long DecodeStamp(const BYTE* p) {
  // Joins 3, 8, 7, 8 and 7 bits and drops the marker bits between them: 21 00 05 BF 21 gives 65536
  // + 24448 + 16 = 90000, one second at 90 kHz.
  return (static_cast<long long>((p[0] >> 1) & 7) << 30) | (static_cast<long long>(p[1]) << 22) |
         (static_cast<long long>(p[2] >> 1) << 15) | (static_cast<long long>(p[3]) << 7) | (p[4] >> 1);
}

}  // namespace mpeg_testing
