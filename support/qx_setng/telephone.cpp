// The current telephone location of the telephony file telephon.ini: read its dialling fields,
// or write its dial mode back.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/tapi/location.h"
#include "support/qx_setng/services.h"

namespace orv::settings {

namespace {

void CopyField(char (&slot)[128], const tapi::LocationLine& location, int number) {
  lstrcpyn(slot, location.Field(number).c_str(), sizeof slot);  // a field longer than its slot is cut
}

}  // namespace

LONG TelephoneLocation(WORD flags, WORD sub_request, QXLOCATION* location) {
  if (location == nullptr) return QX_SET_FAILED;
  tapi::LocationLine current;
  const tapi::LocationRead read = tapi::ReadCurrentLocation(current);
  if (read == tapi::LocationRead::kEmpty) return QX_SET_OK;
  if (read == tapi::LocationRead::kBroken) return QX_SET_FAILED;

  if (flags == 0 && sub_request == 2) {
    location->dwDialMode = static_cast<DWORD>(std::strtoul(current.Field(11).c_str(), nullptr, 10));
    CopyField(location->szOutside, current, 3);
    CopyField(location->szLongDistance, current, 4);
    CopyField(location->szAreaCode, current, 5);
    CopyField(location->szCountryCode, current, 6);
    return QX_SET_OK;
  }
  if (flags == 0 && sub_request == 1) {
    // A line that was cut when read, or without a dial-mode digit, is not written back: it would
    // lose what did not fit or break the line.
    const tapi::LocationField& mode = current.fields[10];
    if (current.line.size() >= tapi::kLocationLineSize - 1 || mode.begin == mode.end) return QX_SET_FAILED;
    current.line[mode.begin] = location->dwDialMode == 1 ? '1' : '0';
    WritePrivateProfileString("Locations", current.key.c_str(), current.line.c_str(), tapi::kTelephonyFile);
  }
  return QX_SET_OK;
}

}  // namespace orv::settings
