// PCDLIB.DLL: opening and closing images, their settings, freeing bitmaps, the exports.
#include <memory>

#include "outside/photocd/pcd_library.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/global.h"
#include "platform/kernel/module_definition.h"

namespace orv::photocd {

namespace {

// Open images by handle - 1; a closed slot is empty and may be reused.
std::vector<std::unique_ptr<OpenImage>> g_images;

// The size comes from seeking to the end, and the second seek goes back to the start for the read.
// An empty file, a failed seek or a short read answers false, and the file is closed in these
// cases too.
bool ReadFile(LPCSTR name, std::vector<std::uint8_t>& bytes) {
  OFSTRUCT of{};
  const HFILE file = OpenFile(name, &of, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return false;
  const LONG size = _llseek(file, 0, 2);
  bool ok = size > 0 && _llseek(file, 0, 0) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    ok = _hread(file, bytes.data(), size) == size;
  }
  _lclose(file);
  return ok;
}

WORD WINAPI PCDOPEN(LPCSTR fileName, HPCDIMAGE* image) {
  if (fileName == nullptr || image == nullptr) return PCD_ERR_ARGUMENT;
  *image = 0;
  auto open = std::make_unique<OpenImage>();
  // Until it is moved into a slot, the image belongs to `open`, so a refused file is dropped on
  // return and the caller's handle stays 0.
  if (!ReadFile(fileName, open->file)) return PCD_ERR_OPEN;
  if (!IsImagePack(open->file)) return PCD_ERR_FORMAT;
  std::size_t slot = 0;
  while (slot < g_images.size() && g_images[slot]) ++slot;
  // The lowest empty slot is taken first: with handles 1 to 3 open and 2 closed, the next open
  // answers 2. The limit keeps slot + 1 within a WORD, at most 0xFFFF, and so never 0.
  if (slot == g_images.size()) {
    if (slot >= 0xFFFF) return PCD_ERR_MEMORY;
    g_images.emplace_back();
  }
  g_images[slot] = std::move(open);
  *image = static_cast<HPCDIMAGE>(slot + 1);
  return PCD_OK;
}

WORD WINAPI PCDCLOSE(HPCDIMAGE image) {
  if (FindImage(image) == nullptr) return PCD_ERR_HANDLE;
  // The slot is emptied but not erased, as erasing would shift the later images and change what
  // their handles mean.
  g_images[image - 1].reset();
  return PCD_OK;
}

// Only reports the rotation held in the file. A new image has orientation 0 until the caller
// passes a value to PCDSETORIENTATION.
WORD WINAPI PCDGETROTATION(HPCDIMAGE image, WORD* rotation) {
  const OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  if (rotation == nullptr) return PCD_ERR_ARGUMENT;
  *rotation = static_cast<WORD>(StoredRotation(open->file));
  return PCD_OK;
}

WORD WINAPI PCDSETORIENTATION(HPCDIMAGE image, WORD orientation) {
  OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  if (orientation > 3) return PCD_ERR_ARGUMENT;
  open->orientation = orientation;
  return PCD_OK;
}

WORD WINAPI PCDSETRESOLUTION(HPCDIMAGE image, WORD resolution) {
  OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  // Only the range is checked here. Whether the file holds data for that resolution shows at load,
  // as PCD_ERR_FORMAT.
  if (resolution > PCD_64BASE) return PCD_ERR_ARGUMENT;
  open->resolution = resolution;
  return PCD_OK;
}

WORD WINAPI PCDSETFORMAT(HPCDIMAGE image, WORD format) {
  OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  // The values are listed because the formats have a gap: 1 lies in range but is none of them.
  if (format != PCD_SINGLE && format != PCD_RGB && format != PCD_PALETTE) return PCD_ERR_ARGUMENT;
  open->format = format;
  return PCD_OK;
}

WORD WINAPI PCDSETPALETTE(HPCDIMAGE image, HPALETTE palette) {
  OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  // The size query refuses a handle that is no palette or an empty one, leaving the image's
  // earlier palette in place.
  if (GetPaletteEntries(palette, 0, 0, nullptr) == 0) return PCD_ERR_HANDLE;
  open->palette = palette;
  return PCD_OK;
}

WORD WINAPI PCDSETLUMATABLE(HPCDIMAGE image, HGLOBAL table, WORD count) {
  OpenImage* open = FindImage(image);
  if (open == nullptr) return PCD_ERR_HANDLE;
  if (!table || count == 0) {
    open->lumaTable.clear();
    return PCD_OK;
  }
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(table));
  if (bytes == nullptr) return PCD_ERR_HANDLE;
  // The count is cut to the block's size so that the copy cannot run past its end. The image keeps
  // its own copy of the bytes, so the caller may free the block afterwards. If nothing is usable,
  // the table ends up empty, which means the standard one, and the call still answers an error.
  const WORD usable = static_cast<WORD>(std::min<DWORD>(count, GlobalSize(table)));
  open->lumaTable.assign(bytes, bytes + usable);
  GlobalUnlock(table);
  return usable == 0 ? PCD_ERR_ARGUMENT : PCD_OK;
}

WORD WINAPI PCDFREEBITMAP(HGLOBAL bitmap) {
  if (!bitmap || GlobalSize(bitmap) == 0) return PCD_ERR_HANDLE;
  GlobalFree(bitmap);
  return PCD_OK;
}

// Nothing is held behind such handles here.
WORD WINAPI PCDRELEASE(WORD) { return PCD_OK; }

}  // namespace

// Zero is refused before 1 is subtracted to get the slot. A closed slot gives null by itself, as
// its pointer is empty. The result stays valid until that image is closed, even if g_images grows,
// because only the owning pointers move.
OpenImage* FindImage(HPCDIMAGE image) {
  if (image == 0 || image > g_images.size()) return nullptr;
  return g_images[image - 1].get();
}

}  // namespace orv::photocd

using namespace orv::photocd;

// The ordinals come from pcdlib.h, where callers take them to bind; changing one there changes
// both sides, but not callers already built.
ORV_LIBRARY(PCDLIB, nullptr, nullptr,
            ORV_EXPORT(ORD_PCD_LOAD, "PCDLOAD", PCDLOAD),
            ORV_EXPORT(ORD_PCD_OPEN, "PCDOPEN", PCDOPEN),
            ORV_EXPORT(ORD_PCD_CLOSE, "PCDCLOSE", PCDCLOSE),
            ORV_EXPORT(ORD_PCD_SET_ORIENTATION, "PCDSETORIENTATION", PCDSETORIENTATION),
            ORV_EXPORT(ORD_PCD_TRANSFORM, "PCDTRANSFORM", PCDTRANSFORM),
            ORV_EXPORT(ORD_PCD_SET_PALETTE, "PCDSETPALETTE", PCDSETPALETTE),
            ORV_EXPORT(ORD_PCD_GET_SIZE, "PCDGETSIZE", PCDGETSIZE),
            ORV_EXPORT(ORD_PCD_CREATE_PALETTE, "PCDCREATEPALETTE", PCDCREATEPALETTE),
            ORV_EXPORT(ORD_PCD_SET_RESOLUTION, "PCDSETRESOLUTION", PCDSETRESOLUTION),
            ORV_EXPORT(ORD_PCD_SET_FORMAT, "PCDSETFORMAT", PCDSETFORMAT),
            ORV_EXPORT(ORD_PCD_RELEASE, "PCDRELEASE", PCDRELEASE),
            ORV_EXPORT(ORD_PCD_FREE_BITMAP, "PCDFREEBITMAP", PCDFREEBITMAP),
            ORV_EXPORT(ORD_PCD_FREE_PALETTE, "PCDFREEPALETTE", PCDFREEPALETTE),
            ORV_EXPORT(ORD_PCD_GET_ROTATION, "PCDGETROTATION", PCDGETROTATION),
            ORV_EXPORT(ORD_PCD_SET_LUMA_TABLE, "PCDSETLUMATABLE", PCDSETLUMATABLE));
