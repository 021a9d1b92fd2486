/*
 * Finds, loads and saves the settings tree. LoadTree settles the data file's path and fills m_root
 * from it; SaveTree writes m_root back to that same path, so LoadTree has to run first. Both pass
 * the data through a CMemFile, which keeps file access apart from taking the tree to pieces or
 * putting it together. Find answers from m_found where it can, and those pointers hold only until
 * the tree's shape changes.
 */
#include "config/config_app.h"

#include "config/config_path.h"

#include "platform/kernel/dos_path.h"
#include "platform/kernel/file.h"
#include "platform/kernel/lstr.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/trace.h"

namespace {

constexpr std::size_t kArchiveBuffer = 512;

std::string ModuleBaseName(HINSTANCE instance) {
  char file[144] = "";
  GetModuleFileName(instance, file, sizeof file);
  std::string name = file;
  std::size_t slash = name.find_last_of("\\:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The directory is already off, so a dot in its name cannot cut the result: C:\A.B\ORV gives
  // ORV.
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

CConfigApp::CConfigApp(HINSTANCE instance) : m_hInstance(instance) {}

CConfigItem* CConfigApp::Find(LPCSTR path) {
  std::string_view raw;
  if (!CConfigPath::Within(path, raw)) return nullptr;
  auto known = m_found.find(raw);
  if (known != m_found.end()) return known->second;
  CConfigPath folded(raw);
  CConfigItem* item = m_root.FindItem(folded.view());
  // Only hits are remembered, so an item added later is not hidden by an earlier miss.
  if (item != nullptr) m_found.emplace(raw, item);
  return item;
}

void CConfigApp::SettlePath() {
  char configured[128] = "";
  GetPrivateProfileString("Misc", "CfgPath", "", configured, sizeof configured, "orvcfg.ini");
  // A configured path is taken as it stands; otherwise the file is named after the module, in the
  // directory current at this moment.
  if (configured[0] != '\0') {
    m_strDataFile = configured;
    return;
  }
  char directory[144] = "";
  if (_getcwd(directory, sizeof directory) == nullptr) lstrcpy(directory, "C:\\");
  std::string base = ModuleBaseName(m_hInstance);
  char path[144];
  // The root directory already ends in a backslash.
  std::size_t length = std::char_traits<char>::length(directory);
  const char* separator = length > 0 && directory[length - 1] == '\\' ? "" : "\\";
  orv::FormatBounded(path, sizeof path, "%s%s%s.dat", directory, separator, base.c_str());
  m_strDataFile = path;
}

void CConfigApp::LoadTree() {
  SettlePath();
  TreeChanged();
  CMemFile image;
  try {
    // The file is read whole and closed before its contents are taken apart.
    CFile file;
    if (!file.Open(m_strDataFile.c_str(), CFile::modeRead | CFile::shareDenyWrite)) return;
    // Reads and writes count in 16 bits: a large file goes in pieces.
    BYTE piece[0x8000];
    for (UINT got; (got = file.Read(piece, sizeof piece)) > 0;) image.Write(piece, got);
    image.SeekToBegin();
  } catch (const CException&) {
    return;  // unreadable: the tree stays empty
  }
  try {
    CArchive archive(&image, CArchive::load, kArchiveBuffer);
    m_root.Serialize(archive);
  } catch (const CException&) {
    // A damaged file: the top-level entries read completely before the damage stay.
  }
}

void CConfigApp::SaveTree() {
  CMemFile image;
  try {
    CArchive archive(&image, CArchive::store, kArchiveBuffer);
    m_root.Serialize(archive);
    // Closing flushes the archive's buffer into image. Done inside the try, a failing flush ends
    // the save before the old file is touched.
    archive.Close();
  } catch (const CException&) {
    OutputDebugString(("Config: SaveTree: the tree cannot be written to " + m_strDataFile + "\r\n").c_str());
    return;
  }
  auto target = orv::dos::Current().Resolve(m_strDataFile);
  bool saved = false;
  if (target) {
    orv::dos::AtomicFile file(target->host);
    // Commit is reached only after a complete write, so a short one never replaces the old file.
    saved = file.ok() && file.Write(image.Data(), image.GetLength()) && file.Commit();
  }
  if (!saved) OutputDebugString(("Config: SaveTree: cannot write " + m_strDataFile + "\r\n").c_str());
}
