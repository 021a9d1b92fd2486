// The atom tables of the session: the global one, the registered names, and each task's own.
#include "platform/kernel/atom.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/kernel/ansi.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/session.h"

namespace orv {

namespace {

// The 0x4000 numbers from here to 0xFFFF belong to string names; everything below is an integer
// atom.
constexpr ATOM kFirstString = 0xC000;
constexpr std::size_t kLongestName = 255;

// A pointer value below 0x10000 is a number, not an address, so this test has to come before any
// read through the name.
bool IsInteger(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

// The integer atom a name stands for: MAKEINTATOM(n) or "#n" in decimal.
std::optional<ATOM> IntegerAtom(LPCSTR name) {
  std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
  // An empty optional means "a string name", while one holding 0 means "integer form, but no valid
  // atom". Numbers from 0xC000 up give the latter, and callers hand that 0 straight back.
  if (IsInteger(name)) return value < kFirstString ? static_cast<ATOM>(value) : ATOM{0};
  if (name[0] != '#') return std::nullopt;
  std::string_view digits(name + 1);
  unsigned number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The digits must be used up to the end. "#12" is atom 12 and "#49152" gives 0, but "#12a",
  // "#-1" or a number too big for unsigned falls through as an ordinary string name.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return number < kFirstString ? static_cast<ATOM>(number) : ATOM{0};
}

struct Tables {
  AtomTable global;
  AtomTable registered;
  // Keyed by the task's address, so an entry must go when its task exits; otherwise a later task
  // at the same address would inherit the names.
  std::map<Task*, AtomTable> local;
};

std::unique_ptr<Tables> g_tables;

// The tables are made on first use, and the session hooks are registered in the same step. Once
// the session's end has reset them, the next call builds empty ones and registers again with the
// session of that time. The exit hook tests the pointer because a task may exit after the reset.
Tables& TheTables() {
  if (!g_tables) {
    g_tables = std::make_unique<Tables>();
    Session& session = Session::Get();
    session.OnTaskExit([](Task& task) {
      if (g_tables) g_tables->local.erase(&task);
    });
    session.OnEnd([] { g_tables.reset(); });
  }
  return *g_tables;
}

// A task's first call creates its empty table through operator[].
AtomTable& LocalAtoms() { return TheTables().local[Scheduler::Current()]; }

}  // namespace

ATOM AtomTable::Add(LPCSTR name) {
  if (name == nullptr) return 0;
  if (std::optional<ATOM> integer = IntegerAtom(name)) return *integer;
  std::size_t length = std::strlen(name);
  if (length == 0 || length > kLongestName) return 0;
  // Adding "Edit" and then "EDIT" gives the same atom with two references, and the name stays
  // "Edit".
  if (ATOM found = Find(name)) {
    ++entries_[found].references;
    return found;
  }
  // Numbers of deleted names come back once the table has gone round.
  for (int tries = 0; tries < 0x4000; ++tries) {
    ATOM atom = next_;
    // Wraps by hand, since 0xFFFF + 1 would be 0 in 16 bits, the value that means failure. The
    // loop's 0x4000 tries cover each string number once, so falling out of it means that none is
    // free.
    next_ = next_ == 0xFFFF ? kFirstString : static_cast<ATOM>(next_ + 1);
    if (entries_.count(atom) != 0) continue;
    entries_[atom] = Entry{name, 1};
    return atom;
  }
  return 0;
}

ATOM AtomTable::Find(LPCSTR name) const {
  if (name == nullptr) return 0;
  if (std::optional<ATOM> integer = IntegerAtom(name)) return *integer;
  // The map is ordered by number, not by name, so a lookup compares the entries one after another.
  for (const auto& [atom, entry] : entries_) {
    if (ansi::EqualNoCase(entry.name, name)) return atom;
  }
  return 0;
}

UINT AtomTable::GetName(ATOM atom, LPSTR buffer, int size) const {
  if (buffer == nullptr || size <= 0 || atom == 0) return 0;
  std::string name;
  // Integer atoms are spelled from their number without a lookup, whether or not they were ever
  // added.
  if (atom < kFirstString) {
    name = "#" + std::to_string(atom);
  } else {
    auto found = entries_.find(atom);
    if (found == entries_.end()) {
      buffer[0] = '\0';
      return 0;
    }
    name = found->second.name;
  }
  lstrcpyn(buffer, name.c_str(), size);
  // Counted after the copy, so a cut name reports its cut length: "Button" into 4 bytes gives
  // "But" and 3.
  return static_cast<UINT>(lstrlen(buffer));
}

ATOM AtomTable::Delete(ATOM atom) {
  // Integer atoms hold no reference, so deleting one succeeds and changes nothing. An unknown
  // string atom comes back as itself, which tells the caller it failed.
  if (atom != 0 && atom < kFirstString) return 0;
  auto found = entries_.find(atom);
  if (found == entries_.end()) return atom;
  if (--found->second.references <= 0) entries_.erase(found);
  return 0;
}

AtomTable& GlobalAtoms() { return TheTables().global; }
AtomTable& RegisteredNames() { return TheTables().registered; }

// What counts is whether the optional is filled, not its number, so "#0" and "#50000" are refused
// as well.
UINT RegisterName(LPCSTR name) {
  // "#2" must not register as message 2: only string names are registered.
  if (name == nullptr || IntegerAtom(name)) return 0;
  return RegisteredNames().Add(name);
}

}  // namespace orv

ATOM WINAPI GlobalAddAtom(LPCSTR name) { return orv::GlobalAtoms().Add(name); }
ATOM WINAPI GlobalFindAtom(LPCSTR name) { return orv::GlobalAtoms().Find(name); }
UINT WINAPI GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  return orv::GlobalAtoms().GetName(atom, buffer, size);
}
ATOM WINAPI GlobalDeleteAtom(ATOM atom) { return orv::GlobalAtoms().Delete(atom); }

ATOM WINAPI AddAtom(LPCSTR name) { return orv::LocalAtoms().Add(name); }
ATOM WINAPI FindAtom(LPCSTR name) { return orv::LocalAtoms().Find(name); }
UINT WINAPI GetAtomName(ATOM atom, LPSTR buffer, int size) {
  return orv::LocalAtoms().GetName(atom, buffer, size);
}
ATOM WINAPI DeleteAtom(ATOM atom) { return orv::LocalAtoms().Delete(atom); }
