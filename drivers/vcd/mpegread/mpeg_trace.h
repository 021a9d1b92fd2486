// Trace lines of the MPEG reader and of the library that links it: "TAG: FUNCTION: TEXT\n",
// written only while the linking library has switched them on.
#pragma once

namespace orv::mpeg {

inline constexpr const char* kReaderTag = "MPEG Reader";
inline constexpr const char* kPackParserTag = "PTS Packet Parser";
inline constexpr const char* kFileScanTag = "FILESCAN";

void SetTrace(bool on);
bool Tracing();
void TraceLine(const char* tag, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace orv::mpeg
