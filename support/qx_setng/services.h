// The services behind QX_SETTINGS types 3 and 12.
#pragma once

#include "support/qx_setng/qx_setng.h"

namespace orv::settings {

LONG DetectSoundCard();
LONG TelephoneLocation(WORD flags, WORD sub_request, QXLOCATION* location);

}  // namespace orv::settings
