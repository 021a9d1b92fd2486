// Recording straight from a wave-input device into a file the driver writes: one 34000-byte
// buffer of 11025 samples/s, 1 channel, 8 bits behind a 44-byte header, whatever the duration.
#pragma once

#include <string>

#include "platform/kernel/global.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"

class DirectRecording {
public:
  static constexpr DWORD kBufferBytes = 34000;

  explicit DirectRecording(void (*trace)(const char* text)) : trace_(trace) {}
  ~DirectRecording() { Release(); }
  DirectRecording(const DirectRecording&) = delete;
  DirectRecording& operator=(const DirectRecording&) = delete;

  // Creates the file with its header and opens input `device` (counted from 1; beyond the devices
  // there are, the mapper) with notices to `window`. False when either fails: nothing is left.
  bool Prepare(const std::string& file, WORD device, HWND window);
  bool Start();
  // Ends the recording and writes the buffer; only the first call with an open device does
  // anything. False when the file could not be written (it is removed then).
  bool Finish();
  // Closes what is open and removes an unfinished file.
  void Release();
  HWAVEIN input() const { return input_; }

private:
  void (*trace_)(const char*);
  std::string file_;
  HFILE handle_ = HFILE_ERROR;
  HWAVEIN input_ = 0;
  HGLOBAL data_{};
  HGLOBAL header_{};
  bool prepared_ = false;
  bool written_ = true;  // the file is complete (or there is none to remove)
  bool saved_ = false;   // the last finish wrote its file
};
