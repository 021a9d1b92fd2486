/*
 * Writes a scan's trace lines under its tag, or nothing at all when the tag is null.
 */
#include "devmgr/device/scan_loop.h"

#include "platform/classlib/winapp.h"

namespace orv::devmgr {

void ScanTrace::Line(const char* step) const {
  if (m_tag != nullptr) TRACE("Dev-Mgr: %s::%s\n", m_tag, step);
}

void ScanTrace::Size(WORD size) const {
  if (m_tag != nullptr) TRACE("Dev-Mgr: %s::ScanFirst():Size %d\n", m_tag, int{size});
}

}  // namespace orv::devmgr
