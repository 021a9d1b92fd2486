#include "platform/kernel/dos_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/kernel/ansi.h"
#include "platform/kernel/dos_name.h"
#include "platform/kernel/file_table.h"

namespace orv::dos {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPath = 259;  // MAX_PATH without its terminating NUL

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Gives 0 to 25, or -1 for anything but a letter; the result must be checked before it indexes
// drives_.
int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

// Appends the components of 'path' to 'parts', applying "." and ".." on the way; ".." at the
// root stays at the root. False when a component holds a character DOS cannot have in a name,
// or nothing but dots and blanks.
bool AddComponents(std::string_view path, std::vector<std::string>& parts) {
  // 'parts' may already hold the current directory: {"ORV"} with "..\X" becomes {"X"}. On failure
  // it keeps the components added so far.
  std::size_t pos = 0;
  while (pos < path.size()) {
    if (IsSeparator(path[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view part = path.substr(pos, end - pos);
    pos = end;
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // DOS pads names with blanks and drops an empty extension: "README." is "README".
    part = part.substr(0, part.find_last_not_of(". ") + 1);
    // For a part such as "..." nothing but dots is found, npos + 1 wraps to 0, and the emptied
    // part fails here.
    if (!IsDosName(part)) return false;
    parts.emplace_back(part);
  }
  return true;
}

// Uses lstat, so a symbolic link counts as an entry even when its target is gone.
bool Exists(const fs::path& host) {
  struct stat info;
  return ::lstat(host.c_str(), &info) == 0;
}

// The entry of 'folder' that stands for the DOS name 'part': the exact spelling when it exists,
// else the first of the names equal to it without regard to case, in byte order.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& part) {
  const std::string exact = ansi::ToUtf8(part);
  // Saves reading the whole folder in the usual case and lets an exact spelling win over its case
  // variants.
  if (Exists(folder / exact)) return exact;
  const std::string wanted = ansi::Uppered(part);
  std::optional<std::string> best;
  std::error_code error;
  // The error code forms do not throw when the folder cannot be read; the search then ends with
  // what it has found.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (ansi::Uppered(ansi::FromUtf8(name)) != wanted) continue;
    // The host lists entries in no fixed order, so the smallest name is kept to make the answer
    // stable: for "readme", "README" wins over "Readme".
    if (!best || name < *best) best = std::move(name);
  }
  return best;
}

// Only the root ends in a backslash: no parts give "C:\", and {"A", "B"} gives "C:\A\B".
std::string JoinDos(char letter, const std::vector<std::string>& parts) {
  std::string dos{letter, ':'};
  if (parts.empty()) dos += '\\';
  for (const std::string& part : parts) {
    dos += '\\';
    dos += part;
  }
  return dos;
}

}  // namespace

FileSystem::FileSystem(const fs::path& home) : home_(fs::absolute(home)), table_(new FileTable) {
  fs::path drive_c = home_ / "drive_c";
  std::error_code error;
  fs::create_directories(drive_c, error);
  MapDrive('C', drive_c, DriveKind::Fixed);
}

void FileSystem::MapDrive(char letter, const fs::path& folder, DriveKind kind) {
  int index = DriveIndex(letter);
  if (index < 0) return;
  fs::path root = fs::absolute(folder).lexically_normal();
  if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
  // Mapping a letter again starts afresh: writable, ready and with the root as current directory.
  drives_[index] = Drive{std::move(root), kind, false, "\\"};
}

void FileSystem::UnmapDrive(char letter) {
  int index = DriveIndex(letter);
  // When this was the current drive, paths without a letter resolve to nothing until it is mapped
  // again or another drive is chosen.
  if (index >= 0) drives_[index] = Drive{};
}

DriveKind FileSystem::KindOf(char letter) const {
  int index = DriveIndex(letter);
  return index < 0 ? DriveKind::None : drives_[index].kind;
}

void FileSystem::SetDriveReady(char letter, bool ready) {
  if (KindOf(letter) != DriveKind::None) drives_[DriveIndex(letter)].ready = ready;
}

bool FileSystem::DriveReady(char letter) const {
  // An unmapped drive counts as ready, so this alone does not show that a drive can be used.
  return KindOf(letter) == DriveKind::None || drives_[DriveIndex(letter)].ready;
}

void FileSystem::SetWriteProtected(char letter, bool on) {
  int index = DriveIndex(letter);
  if (index >= 0 && drives_[index].kind != DriveKind::None) drives_[index].write_protected = on;
}

bool FileSystem::IsWriteProtected(char letter) const {
  int index = DriveIndex(letter);
  return index >= 0 && drives_[index].write_protected;
}

std::optional<fs::path> FileSystem::DriveRoot(char letter) const {
  if (KindOf(letter) == DriveKind::None) return std::nullopt;
  return drives_[DriveIndex(letter)].root;
}

std::optional<ResolvedPath> FileSystem::Resolve(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  char letter = current_drive_;
  if (path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0) {
    letter = static_cast<char>('A' + DriveIndex(path[0]));
    path.remove_prefix(2);
  }
  if (KindOf(letter) == DriveKind::None) return std::nullopt;
  const Drive& drive = drives_[DriveIndex(letter)];

  std::vector<std::string> parts;
  // "C:X" starts from the current directory of C: even when another drive is current.
  if (path.empty() || !IsSeparator(path.front())) AddComponents(drive.current, parts);
  if (!AddComponents(path, parts)) return std::nullopt;

  ResolvedPath resolved;
  resolved.host = drive.root;
  resolved.exists = true;
  for (std::string& part : parts) {
    std::optional<std::string> entry;
    // After the first missing component nothing below it can exist, so the remaining names are
    // appended as given. A missing path therefore still resolves, with exists false.
    if (resolved.exists) entry = FindEntry(resolved.host, part);
    if (entry) {
      part = ansi::FromUtf8(*entry);
      resolved.host /= *entry;
    } else {
      resolved.exists = false;
      resolved.host /= ansi::ToUtf8(part);
    }
  }
  resolved.dos = JoinDos(letter, parts);
  if (resolved.dos.size() > kMaxPath) return std::nullopt;
  return resolved;
}

std::optional<std::string> FileSystem::ToDos(const fs::path& host) const {
  const fs::path normal = fs::absolute(host).lexically_normal();
  int best = -1;
  std::size_t best_depth = 0;
  std::vector<std::string> best_parts;
  for (int index = 0; index < 26; ++index) {
    const Drive& drive = drives_[index];
    if (drive.kind == DriveKind::None) continue;
    // Whole components are compared, so a root "/a/b" does not claim "/a/bc".
    auto [root_end, host_end] =
        std::mismatch(drive.root.begin(), drive.root.end(), normal.begin(), normal.end());
    if (root_end != drive.root.end()) continue;
    std::size_t depth = std::distance(drive.root.begin(), drive.root.end());
    // The deeper root wins, and at equal depth the earlier letter.
    if (best >= 0 && depth <= best_depth) continue;
    std::vector<std::string> parts;
    bool valid = true;
    for (auto it = host_end; it != normal.end(); ++it) {
      if (it->empty()) continue;  // a trailing separator
      std::string part = ansi::FromUtf8(it->string());
      if (!IsDosName(part)) valid = false;
      parts.push_back(std::move(part));
    }
    // A name DOS cannot hold rules out this drive only; a drive mapped below that folder may still
    // express the path.
    if (!valid) continue;
    best = index;
    best_depth = depth;
    best_parts = std::move(parts);
  }
  if (best < 0) return std::nullopt;
  std::string dos = JoinDos(static_cast<char>('A' + best), best_parts);
  if (dos.size() > kMaxPath) return std::nullopt;
  return dos;
}

bool FileSystem::SetCurrentDrive(char letter) {
  if (KindOf(letter) == DriveKind::None) return false;
  current_drive_ = static_cast<char>('A' + DriveIndex(letter));
  return true;
}

std::string FileSystem::CurrentDirectory(char letter) const {
  int index = DriveIndex(letter == 0 ? current_drive_ : letter);
  if (index < 0) return {};
  // An unmapped letter gives its root, since an empty drive entry has "\" as its current
  // directory.
  return std::string{static_cast<char>('A' + index), ':'} + drives_[index].current;
}

bool FileSystem::SetCurrentDirectory(std::string_view path) {
  auto resolved = Resolve(path);
  std::error_code error;
  if (!resolved || !resolved->exists || !fs::is_directory(resolved->host, error)) return false;
  // Drops the letter and colon: "C:\ORV" is stored as "\ORV". The current drive does not change,
  // even when the path names another one.
  drives_[DriveIndex(resolved->dos[0])].current = resolved->dos.substr(2);
  return true;
}

}  // namespace orv::dos
