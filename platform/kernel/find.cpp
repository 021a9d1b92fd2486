// _dos_findfirst and _dos_findnext: DOS wildcard searches over a host folder, seeing only the
// entries a DOS directory could hold.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/kernel/ansi.h"
#include "platform/kernel/dos_name.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_table.h"
#include "platform/kernel/host_io.h"

namespace orv::dos {

namespace {

// find_t.reserved holds this tag and the number of the search in the file table.
constexpr char kSearchTag[4] = {'O', 'R', 'V', 'S'};
constexpr unsigned kFilterable = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;

void StoreSearch(find_t& found, std::uint32_t search) {
  std::memset(found.reserved, 0, sizeof(found.reserved));
  std::memcpy(found.reserved, kSearchTag, sizeof(kSearchTag));
  std::memcpy(found.reserved + sizeof(kSearchTag), &search, sizeof(search));
}

std::uint32_t LoadSearch(const find_t& found) {
  if (std::memcmp(found.reserved, kSearchTag, sizeof(kSearchTag)) != 0) return 0;
  std::uint32_t search = 0;
  std::memcpy(&search, found.reserved + sizeof(kSearchTag), sizeof(search));
  return search;
}

// The entry as a directory search reports it; nothing when the search should not see it.
std::optional<find_t> Describe(const std::filesystem::path& host, const std::string& name,
                               unsigned asked, std::string_view pattern) {
  if (!FitsEightDotThree(name) && name != "." && name != "..") return std::nullopt;
  if (!MatchesDosPattern(pattern, name)) return std::nullopt;
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) return std::nullopt;  // a dangling link, say
  unsigned attributes = _A_NORMAL;
  struct stat link;
  // A link to a folder is no DOS subdirectory: a tree walk could follow it round for ever.
  if (S_ISDIR(info.st_mode) && name != "." && name != ".." && ::lstat(host.c_str(), &link) == 0 &&
      S_ISLNK(link.st_mode)) {
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    attributes |= _A_SUBDIR;
  } else if (!S_ISREG(info.st_mode)) {
    return std::nullopt;  // devices, sockets and pipes have no DOS form
  }
  if (name.front() == '.' && name != "." && name != "..") attributes |= _A_HIDDEN;
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) attributes |= _A_RDONLY;
  if ((attributes & kFilterable & ~asked) != 0) return std::nullopt;

  find_t found{};
  found.attrib = static_cast<char>(attributes);
  DosTimestamp stamp = ToDosTimestamp(info.st_mtime);
  found.wr_time = stamp.time;
  found.wr_date = stamp.date;
  found.size =
      S_ISREG(info.st_mode) ? static_cast<DWORD>(std::min<off_t>(info.st_size, 0xFFFFFFFF)) : 0;
  std::memcpy(found.name, name.c_str(), name.size() + 1);  // at most 12 characters
  return found;
}

}  // namespace

}  // namespace orv::dos

using namespace orv::dos;

unsigned _dos_findfirst(LPCSTR pattern, unsigned attributes, find_t* found) {
  FileTable& table = FileTable::Current();
  if (pattern == nullptr || found == nullptr) return table.Fail(DOSERR_PATH_NOT_FOUND);
  std::memset(found->reserved, 0, sizeof(found->reserved));

  const std::string_view text = pattern;
  const std::size_t split = text.find_last_of("\\/:");
  const std::string_view name_pattern =
      split == std::string_view::npos ? text : text.substr(split + 1);
  std::string folder(split == std::string_view::npos ? std::string_view{}
                                                     : text.substr(0, split + 1));
  if (folder.empty() || folder.back() == ':') folder += '.';

  UINT error = 0;
  auto resolved = ResolveForCall(folder.c_str(), error);
  if (!resolved) return error;
  std::error_code host_error;
  if (!resolved->exists || !std::filesystem::is_directory(resolved->host, host_error)) {
    return table.Fail(DOSERR_PATH_NOT_FOUND);
  }
  // Only the volume label answers a label search, and these drives have none.
  if ((attributes & _A_VOLID) != 0 || name_pattern.empty()) {
    return table.Fail(DOSERR_NO_MORE_FILES);
  }

  std::vector<find_t> entries;
  if (resolved->dos.size() > 3) {
    // A DOS folder other than the root starts with its "." and ".." entries.
    for (const char* dots : {".", ".."}) {
      const auto host = dots[1] == '\0' ? resolved->host : resolved->host.parent_path();
      if (auto entry = Describe(host, dots, attributes, name_pattern)) entries.push_back(*entry);
    }
  }
  std::vector<std::pair<std::string, find_t>> listed;
  for (std::filesystem::directory_iterator it(resolved->host, host_error), end;
       !host_error && it != end; it.increment(host_error)) {
    std::string name = orv::ansi::FromUtf8(it->path().filename().string());
    if (auto entry = Describe(it->path(), name, attributes, name_pattern)) {
      listed.emplace_back(std::move(name), *entry);
    }
  }
  // Host directory order is arbitrary; name order keeps searches repeatable.
  std::sort(listed.begin(), listed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& item : listed) entries.push_back(item.second);
  if (entries.empty()) return table.Fail(DOSERR_NO_MORE_FILES);

  *found = entries.front();
  entries.erase(entries.begin());
  StoreSearch(*found, table.StartSearch(std::move(entries)));
  return 0;
}

unsigned _dos_findnext(find_t* found) {
  FileTable& table = FileTable::Current();
  if (found == nullptr) return table.Fail(DOSERR_NO_MORE_FILES);
  const std::uint32_t search = LoadSearch(*found);
  auto next = search == 0 ? std::nullopt : table.NextFound(search);
  if (!next) return table.Fail(DOSERR_NO_MORE_FILES);
  *found = *next;
  StoreSearch(*found, search);
  return 0;
}
