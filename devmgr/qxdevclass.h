// Device class codes: what kind of device a driver serves. They decide which devices may be open
// together and how the log names a device.
#pragma once

#include "platform/kernel/wintypes.h"

enum QXDEVTYPE : WORD {
  QXDEV_REMOTE = 1,
  QXDEV_VIDEOMIXER = 2,
  QXDEV_AUDIOMIXER = 3,
  QXDEV_TV_ANALOG = 4,
  QXDEV_TV_DIGITAL = 5,
  QXDEV_CD_GENERIC = 6,
  QXDEV_CD_AUDIO = 7,
  QXDEV_CD_VIDEO = 8,
  QXDEV_CD_PHOTO = 9,
  QXDEV_RADIO_ANALOG = 10,
  QXDEV_RADIO_DIGITAL = 11,
  QXDEV_PHONE_ANALOG = 12,
  QXDEV_PHONE_DIGITAL = 13,
  QXDEV_ENUMERATOR = 14,
  QXDEV_WAVEPLAYER = 15,
  QXDEV_TELETEXT = 16,
};
