// Font resources: .fot files of this system's own form naming a TrueType file, the session's added
// faces, and their enumeration.
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/gdi/engine/font.h"
#include "platform/gdi/engine/font_catalog.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/session.h"

namespace orv::gdi {
namespace {

// A font resource file: this line, then the DOS path of the TrueType file.
constexpr char kFotMagic[] = "ORVANTA FONT RESOURCE 1";

struct AddedFile {
  std::string face;
  int count = 0;
};

// The session's added files by their canonical DOS path.
std::map<std::string, AddedFile>& AddedFiles() {
  static std::map<std::string, AddedFile> files;
  return files;
}

void ForgetAtSessionEnd() {
  static Session* watched = nullptr;
  Session& session = Session::Get();
  if (watched == &session) return;
  watched = &session;
  session.OnEnd([] {
    for (const auto& [path, added] : AddedFiles()) gfx::RemoveFaceFile(added.face);
    AddedFiles().clear();
    watched = nullptr;
  });
}

// The host path of the TrueType file a resource file or TrueType file stands for.
std::optional<std::string> TrueTypeFileOf(const dos::ResolvedPath& file) {
  std::ifstream in(file.host, std::ios::binary);
  std::string first;
  if (!in || !std::getline(in, first)) return std::nullopt;
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first != kFotMagic) return file.host.string();
  std::string named;
  if (!std::getline(in, named)) return std::nullopt;
  if (!named.empty() && named.back() == '\r') named.pop_back();
  std::optional<dos::ResolvedPath> font = dos::Current().Resolve(named);
  if (!font || !font->exists) return std::nullopt;
  return font->host.string();
}

}  // namespace
}  // namespace orv::gdi

using namespace orv;
using namespace orv::gdi;

BOOL WINAPI CreateScalableFontResource(UINT, LPCSTR resourceFile, LPCSTR fontFile, LPCSTR path) {
  if (resourceFile == nullptr || fontFile == nullptr) return FALSE;
  std::string font = fontFile;
  if (path != nullptr && *path != '\0' && std::strchr(fontFile, '\\') == nullptr) {
    font = std::string(path) + (std::string(path).back() == '\\' ? "" : "\\") + fontFile;
  }
  std::optional<dos::ResolvedPath> ttf = dos::Current().Resolve(font);
  std::optional<dos::ResolvedPath> fot = dos::Current().Resolve(resourceFile);
  // As the system has it, an existing resource file is not written over.
  if (!ttf || !ttf->exists || !fot || fot->exists) return FALSE;
  if (!gfx::FaceNameOfFile(ttf->host.string())) return FALSE;
  std::ofstream out(fot->host, std::ios::binary);
  out << kFotMagic << "\r\n" << ttf->dos << "\r\n";
  out.close();
  return out ? TRUE : FALSE;
}

int WINAPI AddFontResource(LPCSTR file) {
  if (file == nullptr) return 0;
  std::optional<dos::ResolvedPath> resolved = dos::Current().Resolve(file);
  if (!resolved || !resolved->exists) return 0;
  std::optional<std::string> ttf = TrueTypeFileOf(*resolved);
  if (!ttf) return 0;
  std::optional<std::string> face = gfx::FaceNameOfFile(*ttf);
  if (!face) return 0;
  ForgetAtSessionEnd();
  AddedFile& added = AddedFiles()[ansi::Uppered(resolved->dos)];
  if (added.count++ == 0) {
    added.face = *face;
    gfx::AddFaceFile(*face, *ttf);
  }
  return 1;
}

BOOL WINAPI RemoveFontResource(LPCSTR file) {
  if (file == nullptr) return FALSE;
  std::optional<dos::ResolvedPath> resolved = dos::Current().Resolve(file);
  if (!resolved) return FALSE;
  auto found = AddedFiles().find(ansi::Uppered(resolved->dos));
  if (found == AddedFiles().end()) return FALSE;
  if (--found->second.count == 0) {
    gfx::RemoveFaceFile(found->second.face);
    AddedFiles().erase(found);
  }
  return TRUE;
}

int WINAPI EnumFonts(HDC dc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
  if (proc == nullptr) return 0;
  std::vector<std::string> faces = gfx::AddedFaces();
  for (const char* core : {"Arial", "Courier New", "Times New Roman"}) faces.emplace_back(core);
  // The faces are measured in a DC of their own, whatever DC the caller gave.
  const HDC measure = CreateCompatibleDC(dc);
  int result = 1;
  for (const std::string& name : faces) {
    if (face != nullptr && !ansi::EqualNoCase(name, face)) continue;
    LOGFONT logfont{};
    logfont.lfHeight = 16;
    logfont.lfWeight = FW_NORMAL;
    std::strncpy(logfont.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    const HFONT font = CreateFontIndirect(&logfont);
    const HGDIOBJ old = SelectObject(measure, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(measure, &metrics);
    SelectObject(measure, old);
    DeleteObject(font);
    logfont.lfWidth = metrics.tmAveCharWidth;
    logfont.lfCharSet = metrics.tmCharSet;
    logfont.lfPitchAndFamily = metrics.tmPitchAndFamily;
    result = proc(&logfont, &metrics, TRUETYPE_FONTTYPE, data);
    if (result == 0) break;
  }
  DeleteDC(measure);
  return result;
}
