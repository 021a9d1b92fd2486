// The walk through one pack that the header analysis and the time-stamp parser share: the pack
// header, the system header and the packets up to the next pack, each packet left at its end.
#pragma once

#include "drivers/vcd/mpegread/bit_reader.h"
#include "drivers/vcd/mpegread/mpeg_stream_info.h"

inline constexpr int kPackStartCode = 0xBA;
inline constexpr int kSystemHeaderCode = 0xBB;
inline constexpr int kEndCode = 0xB9;
inline constexpr int kSequenceHeaderCode = 0xB3;
inline constexpr int kGroupCode = 0xB8;
inline constexpr int kPictureCode = 0x00;

inline constexpr BYTE kIntraCoded = 1;

// Stream classes of packet ids: 0xBC and 0xF0 to 0xFF other, 0xBE padding, 0xBD and 0xBF
// private, 0xC0 to 0xDF audio, all others video.
inline bool IsAudio(int id) { return id >= 0xC0 && id <= 0xDF; }
inline bool IsVideo(int id) {
  return !(id == 0xBC || id >= 0xF0 || id == 0xBE || id == 0xBD || id == 0xBF || IsAudio(id));
}

struct PacketStamp {
  bool present = false;
  DWORD pts = 0;
  DWORD position = 0;  // of the PTS's first byte
  BYTE flags = 0;
};

struct PacketHead {
  int stream_id = 0;
  LONG end = 0;          // the packet's last byte + 1
  PacketStamp stamp;
};

class PackWalker {
public:
  enum class Packet { Read, None, Malformed };

  // Audio and sequence headers found in the packets go into info.
  PackWalker(MpegReader& reader, MpegStreamInfo& info) : reader_(reader), bits_(reader), info_(info) {}

  // The pack header, the reader just behind its start code; false when it is cut off.
  bool ReadPackHeader();
  void SkipSystemHeader();
  // The packet that starts at the reader, if any, left at its end.
  Packet ReadPacket(PacketHead& head);
  // The packet header only (stuffing, buffer size, time stamps), the reader just behind the
  // packet's length; false when it runs past the packet or the stream.
  bool ReadPacketHeader(int stream_id, PacketHead& head);

  // Whether a packet of an audio or video stream has been read.
  bool seen_stream() const { return seen_stream_; }
  bool Complete() const { return info_.sequence_headers > 0 && info_.audio_streams > 0; }

private:
  void ReadAudioFields(const PacketHead& head);
  void FindSequenceHeader(const PacketHead& head);

  MpegReader& reader_;
  BitReader bits_;
  MpegStreamInfo& info_;
  bool seen_stream_ = false;
  bool seen_audio_stamp_ = false;
};

// The sequence header behind its start code into info; false when it is cut off.
bool ReadSequenceHeader(BitReader& bits, MpegStreamInfo& info);
// The audio frame header fields behind its 13 bits of sync and ID into audio.
bool ReadAudioHeader(BitReader& bits, MpegAudioInfo& audio);
