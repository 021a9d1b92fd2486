// CDib in BMP files and in archives.
#include <algorithm>
#include <vector>

#include "common/dib/bmp_file.h"
#include "common/dib/dib.h"

namespace {

// The largest file a valid DIB can come from: the widest header, a full table, the largest
// image; RLE bits may only be shorter.
constexpr DWORD kMaxFileBytes = sizeof(BITMAPFILEHEADER) + 124 + 256 * 4 + orv::dib::kMaxImageBytes;

// Archives move big blocks in pieces, as 16-bit code had to.
constexpr UINT kPiece = 0xFFFF;

}  // namespace

BOOL CDib::LoadFile(LPCSTR path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
    TRACE("Cannot open bitmap file %s to read\n", path);
    return FALSE;
  }
  return Read(&file, 0);
}

BOOL CDib::SaveFile(LPCSTR path) const {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                           CFile::typeBinary)) {
    TRACE("Cannot open bitmap file %s to write\n", path);
    return FALSE;
  }
  return Write(&file, 0);
}

BOOL CDib::Read(CFile* file, DWORD offset) {
  DWORD length = file->GetLength();
  // This comes before the subtraction below, which is unsigned and would wrap for an offset past
  // the end.
  if (offset > length) {
    TRACE("%s\n", orv::dib::kNotBitmapFile);
    return FALSE;
  }
  file->Seek(static_cast<LONG>(offset), CFile::begin);
  std::vector<BYTE> bytes(std::min(length - offset, kMaxFileBytes));
  std::size_t got = 0;
  // One call may deliver less than asked, so reading goes on until the buffer is full or a read
  // brings nothing.
  while (got < bytes.size()) {
    UINT chunk = static_cast<UINT>(std::min<std::size_t>(bytes.size() - got, kPiece));
    UINT read = file->Read(bytes.data() + got, chunk);
    if (read == 0) break;
    got += read;
  }
  // Cut to what arrived, so that the parser measures real file bytes and not zero filling.
  bytes.resize(got);
  orv::dib::BmpReadResult result = orv::dib::ReadBmpFile(bytes);
  if (result.error != nullptr) {
    TRACE("%s\n", result.error);
    return FALSE;
  }
  // Reached only after the whole file was accepted; a refused one leaves the current picture in
  // place.
  Adopt(result.dib.data(), static_cast<DWORD>(result.dib.size()));
  return TRUE;
}

// Core DIBs are refused because the sizes here count four-byte table entries.
BOOL CDib::Write(CFile* file, DWORD offset) const {
  if (m_lpbi == nullptr || m_bCore) return FALSE;
  DWORD header_size = GetHeaderSize();
  DWORD image = GetImageSize();
  auto header = orv::dib::BmpFileHeader(header_size, m_NumClrs, image);
  file->Seek(static_cast<LONG>(offset), CFile::begin);
  file->Write(header.data(), static_cast<UINT>(header.size()));
  const BYTE* bytes = reinterpret_cast<const BYTE*>(m_lpbi);
  // Header, table and bits lie one after another from m_lpbi. A 16-colour picture of 10 by 5
  // pixels with a 40-byte header takes 40 + 64 + 40 = 144 bytes.
  DWORD size = header_size + m_NumClrs * sizeof(RGBQUAD) + image;
  for (DWORD done = 0; done < size;) {
    UINT chunk = static_cast<UINT>(std::min<DWORD>(size - done, kPiece));
    file->Write(bytes + done, chunk);
    done += chunk;
  }
  return TRUE;
}

// The archive holds a byte count and then the packed DIB; an empty CDib is a count of 0. Storing
// and loading must keep the same order.
void CDib::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD size = 0;
    if (m_lpbi != nullptr) size = GetHeaderSize() + m_NumClrs * EntrySize() + GetImageSize();
    ar << size;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(m_lpbi);
    for (DWORD done = 0; done < size;) {
      // A block of 150000 bytes goes out as 65535, 65535 and 18930.
      UINT chunk = static_cast<UINT>(std::min<DWORD>(size - done, kPiece));
      ar.Write(bytes + done, chunk);
      done += chunk;
    }
    return;
  }
  // Freed before anything is read, so a load that throws leaves the CDib empty.
  Free();
  DWORD size = 0;
  ar >> size;
  if (size == 0) return;
  // An impossible count is refused before any of it is read.
  if (size > kMaxFileBytes) AfxThrowArchiveException(CArchiveException::generic);
  // The buffer grows with what the archive really holds, not with what the count claims.
  std::vector<BYTE> bytes;
  while (bytes.size() < size) {
    UINT chunk = static_cast<UINT>(std::min<std::size_t>(size - bytes.size(), kPiece));
    std::size_t at = bytes.size();
    bytes.resize(at + chunk);
    if (ar.Read(bytes.data() + at, chunk) != chunk)
      AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  // Adopt relies on measured bytes, so the check has to stand before it.
  if (!orv::dib::MeasurePackedDib(bytes.data(), bytes.size()))
    AfxThrowArchiveException(CArchiveException::generic);
  Adopt(bytes.data(), size);
}
