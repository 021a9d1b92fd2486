// One copy of a frame range: the analysis of the source, the written stream (five header packs,
// the body from a picture at the range's start to its end, the tail up to a time-stamped pack,
// the end code) and the renumbering of the copied part's time stamps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drivers/vcd/mpegread/file_scan.h"
#include "drivers/vcd/mpegread/frame_converter.h"
#include "drivers/vcd/mpegread/mpeg_reader.h"
#include "drivers/vcd/mpegread/mpeg_stream_info.h"
#include "drivers/vcd/mpgcopy/qxmpgcopy.h"

class StreamCopy {
public:
  static constexpr LONG kTransferBlock = 60000;
  static constexpr int kHeaderPacks = 5;
  static constexpr DWORD kDefaultPtsStep = 3003;
  static constexpr DWORD kDefaultMinFree = 0x100000;

  // source: the name to read (the request's own, or the CD-i disc's).
  StreamCopy(const MPEGCOPYREQUEST& request, std::string source);

  // 0 or 2; a failed copy removes what it wrote.
  WORD Run();

private:
  struct Source {
    std::unique_ptr<MpegReader> reader;
    MpegStreamInfo info{};
    MpegRates rates{};
    LONG size = 0;
    LONG entry = 0;
  };
  // Opens and analyses a stream as the file scan does; false when it cannot be counted.
  bool Analyse(const std::string& path, bool writable, Source& source) const;
  LONG FreeSpace() const;
  WORD Write();
  WORD WriteHeader(DWORD& first_pts, LONG& mark);
  void FindPtsStep(LONG from, DWORD first_pts);
  WORD CopyBytes(LONG count);
  WORD CopyTail();
  void Renumber();
  WORD Fail(const char* message);

  const MPEGCOPYREQUEST& request_;
  std::string source_name_;
  Source source_;
  std::unique_ptr<FrameConverter> converter_;
  DWORD start_byte_ = 0;
  DWORD end_byte_ = 0;
  LONG free_space_ = 0;
  std::vector<BYTE> buffer_;
  HFILE destination_ = HFILE_ERROR;
  bool created_ = false;
  DWORD pts_offset_ = 0;
  DWORD pts_step_ = kDefaultPtsStep;
};
