// Installing a design: a design library copied over the library the shell loads. The copy goes
// into a new file beside the target and replaces it only when complete, so a shell starting
// meanwhile never loads a cut library.
#pragma once

#include "platform/classlib/afxwin.h"

namespace vexaconf {

// Where the shell finds the library `name`: the ORVPath directory of orvcfg.ini, the current
// directory when ORVPath is not set. A name with a drive or a backslash stays as it is.
CString DesignPath(LPCSTR name);

// Copies `source` over `target` in blocks of 8192 bytes; whether the target now holds the copy.
// A missing source, a failed write or a failed rename leave the target as it was.
bool CopyDesign(LPCSTR source, LPCSTR target);

}  // namespace vexaconf
