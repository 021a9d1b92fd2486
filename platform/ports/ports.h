// The I/O port bus: simulated chips answer the port reads and writes of drivers.
#pragma once

#include <memory>

#include "platform/kernel/wintypes.h"

ORV_API BYTE _inp(WORD port);
ORV_API void _outp(WORD port, BYTE value);
// Between these, port accesses of other threads (interrupt-time code) wait.
ORV_API void _disable();
ORV_API void _enable();

namespace orv::ports {

// A simulated chip on a range of ports. Calls come from tasks or interrupt-time code; a chip
// guards its own state.
class Chip {
public:
  virtual ~Chip() = default;
  virtual BYTE In(WORD offset) = 0;
  virtual void Out(WORD offset, BYTE value) = 0;
};

// Puts a chip at `count` ports from `base` for the running session; a port without a chip reads
// 0xFF, as a floating bus does.
ORV_API void Attach(WORD base, WORD count, std::shared_ptr<Chip> chip);
ORV_API void DetachAll();

}  // namespace orv::ports
