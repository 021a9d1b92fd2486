// Atoms: names kept once in a table and known by a 16-bit number. Names are found in any case
// and keep the case they were first added in; each add counts a reference that a delete gives
// back. Integer atoms (MAKEINTATOM(n) or "#n", n from 1 to 0xBFFF) are their own number and are
// never stored. String atoms are numbered from 0xC000.
#pragma once

#include <map>
#include <string>

#include "platform/kernel/wintypes.h"

inline LPCSTR MAKEINTATOM(WORD atom) { return MAKEINTRESOURCE(atom); }

namespace orv {

class ORV_API AtomTable {
public:
  // 0 when the name is none of the above (empty, longer than 255, "#0") or the table is full.
  ATOM Add(LPCSTR name);
  ATOM Find(LPCSTR name) const;
  // The name's length, copied NUL-terminated into `buffer` (cut to size - 1); 0 for no atom.
  UINT GetName(ATOM atom, LPSTR buffer, int size) const;
  // 0 when done (the last reference gone removes the name), else the atom.
  ATOM Delete(ATOM atom);

private:
  struct Entry {
    std::string name;
    int references = 0;
  };
  std::map<ATOM, Entry> entries_;
  ATOM next_ = 0xC000;
};

// The session's global atom table (GlobalAddAtom and the others).
ORV_API AtomTable& GlobalAtoms();
// The session's table of registered names: window messages and clipboard formats share its
// numbers, from 0xC000.
ORV_API AtomTable& RegisteredNames();
// A name registered there (RegisterWindowMessage, RegisterClipboardFormat): its number from
// 0xC000 on, the same for every caller and any case; 0 for a name that is no string.
ORV_API UINT RegisterName(LPCSTR name);

}  // namespace orv

ORV_API ATOM WINAPI GlobalAddAtom(LPCSTR name);
ORV_API ATOM WINAPI GlobalFindAtom(LPCSTR name);
ORV_API UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);
ORV_API ATOM WINAPI GlobalDeleteAtom(ATOM atom);
// The local set: a table of the calling task's own, gone when the task ends.
ORV_API ATOM WINAPI AddAtom(LPCSTR name);
ORV_API ATOM WINAPI FindAtom(LPCSTR name);
ORV_API UINT WINAPI GetAtomName(ATOM atom, LPSTR buffer, int size);
ORV_API ATOM WINAPI DeleteAtom(ATOM atom);
