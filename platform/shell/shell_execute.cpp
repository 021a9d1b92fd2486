/*
 * Decides from a file's extension which program opens it, and either starts that program or
 * reports its name. ShellExecute and FindExecutable share the same steps: FindFile locates the
 * file through the DOS file system, ExtensionOf classifies it, and AssociatedProgram looks up
 * WIN.INI for documents. Results are HINSTANCE values, with small numbers standing for errors.
 */
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/task.h"
#include "platform/shell/shellapi.h"

namespace {

HINSTANCE Error(WORD code) { return HINSTANCE(code); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The extension without its dot, upper case; empty without one.
std::string ExtensionOf(const std::string& file) {
  // A dot before the last separator belongs to a folder: in "C:\A.B\README" the separator is at 6
  // and the dot at 4, so there is no extension.
  std::size_t base = file.find_last_of("\\/:");
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return {};
  return Upper(file.substr(dot + 1));
}

bool HasFolder(const std::string& file) { return file.find_first_of("\\/:") != std::string::npos; }

bool IsProgramExtension(const std::string& extension) {
  return extension.empty() || extension == "EXE" || extension == "COM";
}

// The name with ".EXE" when it has no extension.
std::string ProgramName(const std::string& file) {
  return ExtensionOf(file).empty() ? file + ".EXE" : file;
}

// An existing file: in the directory first for a relative name, then as the name says.
std::optional<orv::dos::ResolvedPath> FindFile(const std::string& file, LPCSTR directory) {
  orv::dos::FileSystem& files = orv::dos::Current();
  // A name with a drive counts as rooted even without a backslash after the colon, since a
  // directory cannot be put before "C:X.TXT".
  bool rooted = !file.empty() && (file[0] == '\\' || file[0] == '/' || file.find(':') != std::string::npos);
  if (directory != nullptr && directory[0] != '\0' && !rooted) {
    std::string in_directory = directory;
    if (in_directory.back() != '\\') in_directory += '\\';
    auto resolved = files.Resolve(in_directory + file);
    // A miss in the directory is no error yet; the name is tried as it stands below. Folders do
    // not count as files.
    if (resolved && resolved->exists && std::filesystem::is_regular_file(resolved->host)) return resolved;
  }
  auto resolved = files.Resolve(file);
  if (resolved && resolved->exists && std::filesystem::is_regular_file(resolved->host)) return resolved;
  return std::nullopt;
}

// The program WIN.INI [extensions] names for the extension ("notepad.exe ^.txt" names
// notepad.exe); empty without one.
std::string AssociatedProgram(const std::string& extension) {
  if (extension.empty()) return {};
  char entry[260] = "";
  // A missing entry yields the empty default, which the callers answer with SE_ERR_NOASSOC.
  GetProfileString("extensions", extension.c_str(), "", entry, sizeof entry);
  std::string program = entry;
  std::size_t end = program.find_first_of(" \t");
  if (end != std::string::npos) program.resize(end);
  return program;
}

HINSTANCE StartProgram(const std::string& program, const std::string& arguments, int show) {
  return LoadProgram(program.c_str(), arguments.c_str(), static_cast<UINT>(show));
}

}  // namespace

HINSTANCE WINAPI ShellExecute(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                              LPCSTR lpDirectory, int nShowCmd) {
  if (lpFile == nullptr || lpFile[0] == '\0') return Error(SE_ERR_FNF);
  // A null or empty operation means "open", and the comparison ignores case. Other verbs, such as
  // "print", are refused before the file is looked for.
  if (lpOperation != nullptr && lpOperation[0] != '\0' && lstrcmpi(lpOperation, "open") != 0) {
    return Error(SE_ERR_NOASSOC);
  }
  const std::string file = lpFile;
  const std::string extension = ExtensionOf(file);
  const std::string parameters = lpParameters != nullptr ? lpParameters : "";
  if (IsProgramExtension(extension)) {
    std::string program = ProgramName(file);
    // A program that is not found keeps its plain name and still goes to the loader, whose result
    // is then the answer.
    if (auto found = FindFile(program, lpDirectory)) program = found->dos;
    return StartProgram(program, parameters, nShowCmd);
  }
  auto document = FindFile(file, lpDirectory);
  if (!document) return Error(HasFolder(file) ? SE_ERR_PNF : SE_ERR_FNF);
  std::string program = AssociatedProgram(extension);
  if (program.empty()) return Error(SE_ERR_NOASSOC);
  // The association may lack an extension, so it gets ".EXE" here. The document's path is the
  // whole argument; lpParameters is not passed on.
  return StartProgram(ProgramName(program), document->dos, nShowCmd);
}

HINSTANCE WINAPI FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult) {
  // Cleared before the other checks, so a failed call leaves an empty string and not the buffer's
  // old content.
  if (lpResult != nullptr) lpResult[0] = '\0';
  if (lpFile == nullptr || lpFile[0] == '\0' || lpResult == nullptr) return Error(SE_ERR_FNF);
  const std::string file = lpFile;
  auto found = FindFile(file, lpDirectory);
  if (!found) return Error(HasFolder(file) ? SE_ERR_PNF : SE_ERR_FNF);
  const std::string extension = ExtensionOf(file);
  // An association is answered as WIN.INI spells it, without a folder: "TESTPROG.EXE", while a
  // program comes back with its full path.
  std::string program = IsProgramExtension(extension) ? found->dos : AssociatedProgram(extension);
  if (program.empty()) return Error(SE_ERR_NOASSOC);
  // At most 127 characters and the closing null are written, which is why the caller's buffer
  // needs 128 bytes.
  lstrcpyn(lpResult, program.c_str(), 128);
  return Error(33);
}
