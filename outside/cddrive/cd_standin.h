// The CD-ROM drive of the simulated machine, as HARDWARE.INI [CD] describes it, with the discs
// of WORLD.INI [CD]; its disc's ISO 9660 tree is the drive letter's file system (read-only).
#pragma once

#include <memory>

#include "outside/cddrive/image_drive.h"

namespace orv::outside {

// Installs the CD-ROM extensions and the drive for the running session (nothing when
// HARDWARE.INI has no [CD] section or says Extensions=0).
ORV_API void InstallCdDrive();
// The installed drive, null for none.
ORV_API std::shared_ptr<cddrive::ImageDrive> CdDrive();
// The door key (the presenter's eject key): the drive's door opens or closes at its next request.
ORV_API void ToggleCdDoor();

}  // namespace orv::outside
