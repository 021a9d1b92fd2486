/*
 * Supports rewriting a text file by way of a copy: lines are read whole with their endings,
 * written to a temporary file in the same directory, and that file then replaces the original. Its
 * name is fixed, so two rewrites in one directory must not overlap.
 */
#include "tools/orvuninst/text_file.h"

#include "platform/kernel/file.h"
#include "platform/kernel/trace.h"

namespace orv::uninst {

namespace {
constexpr char kTempName[] = "vexa####.###";
}

bool ReadLine(DOSFILE* file, std::string& line) {
  line.clear();
  char piece[512];
  // A line over 511 bytes arrives in pieces; the last one ends in '\n' or at the end of the file.
  while (dos_fgets(piece, sizeof piece, file) != nullptr) {
    line += piece;
    if (line.back() == '\n') break;
  }
  return !line.empty();
}

std::string WithoutEnding(const std::string& line) {
  std::size_t end = line.size();
  if (end > 0 && line[end - 1] == '\n') --end;
  if (end > 0 && line[end - 1] == '\r') --end;
  return line.substr(0, end);
}

std::string EndingOfFile(const std::string& first_line) {
  if (first_line.size() >= 1 && first_line.back() == '\n' &&
      (first_line.size() < 2 || first_line[first_line.size() - 2] != '\r')) {
    return "\n";
  }
  return "\r\n";
}

std::string TempFileBeside(const std::string& file) {
  const std::size_t slash = file.rfind('\\');
  return slash == std::string::npos ? std::string(kTempName) : file.substr(0, slash + 1) + kTempName;
}

int FinishRewrite(DOSFILE* source, DOSFILE* temp, const std::string& temp_path, const std::string& target) {
  if (source != nullptr) dos_fclose(source);
  // The error flag is read before closing ends the stream; closing can itself fail.
  const bool written = !dos_ferror(temp);
  const bool closed = dos_fclose(temp) == 0;
  if (written && closed && dos_replace(temp_path.c_str(), target.c_str()) == 0) return 0;
  dos_remove(temp_path.c_str());
  OutputDebugString(("ORVUNINST: " + target + " could not be rewritten; it stays as it was\r\n").c_str());
  return -2;
}

}  // namespace orv::uninst
