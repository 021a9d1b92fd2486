// QXFON_DM.DRV: the phone device (class 12) of a demonstration installation without telephone
// hardware. A call is a row of sounds; the driver also lists the answering machine's files.
//
// Internal to the driver: its state and the steps its entries share.
#pragma once

#include <string>
#include <vector>

#include "devmgr/qxdrv.h"
#include "drivers/phone/common/phone_event.h"

namespace orv::qxfon_dm {

inline constexpr DWORD kHardwareId = 0x00040003;
inline constexpr WORD kFunctionCount = 10;
// The record holds the interface's head only.
inline constexpr WORD kDeviceRecordSize = sizeof(QXDEVICE);
inline constexpr const char* kEnumFileKey = "\\hardware\\devices\\enumfile";

// What a scan found and where ScanNext stands.
struct ScanState {
  std::vector<std::string> extensions;
  std::vector<std::string> files;
  std::size_t next = 0;
  bool started = false;
  bool has_files = false;
};

struct DriverState {
  WORD talk = 0;
  phone::PhoneEventTarget target;
  WORD tam_available = 0;
  ScanState scan;
};

DriverState& State();

// Trace lines under the tag "qxfon_dm" (enable, open, calls) or "qxfon_io" (scans, configuration).
void Trace(const char* function, const std::string& message);
void TraceIo(const char* function, const std::string& message);

// ---- the demo phone book (phone_book.cpp)
// The position of the number among the book's number lines, or -1.
int FindDemoNumber(const std::string& number);

// ---- scans (scan.cpp)
WORD ScanFirst(QXDEVICE* device, const char* path, QXENUM* record);
WORD ScanNext(QXDEVICE* device, QXENUM* record);

}  // namespace orv::qxfon_dm
