// The ffmpeg-made test streams: where they are, putting one on drive C of a test home, and a
// plain scan of a file's start codes to check the searches against.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"
#include "platform/testing/session_fixture.h"

namespace mpeg_testing {

std::filesystem::path StreamFolder();
std::vector<BYTE> ReadStream(const std::string& name);
// Copies the stream to C:\MPEG\<name> and answers that DOS path.
std::string InstallStream(const orv::testing::TempHome& home, const std::string& name);

struct StartCode {
  long position;
  int code;
  int picture_type;  // coding type of a picture start code, else -1
};
// Every 00 00 01 xx in the bytes, overlapping ones included.
std::vector<StartCode> ScanStartCodes(const std::vector<BYTE>& bytes);

// The rows of ffprobe's packet list of a stream ("ntsc.mpg"): stream, pts, dts, pos (-1 for N/A).
struct ProbedPacket {
  int stream;
  long long pts;
  long long dts;
  long long pos;
};
std::vector<ProbedPacket> ProbedPackets(const std::string& stream);

// The decoded 33-bit stamp of the 5 bytes at p.
long long DecodeStamp(const BYTE* p);

}  // namespace mpeg_testing
