// Arbitrary bytes taken as a packed DIB in a global block, then every public CDib operation on
// what was taken: nothing may read or write outside the DIB, whatever its header claims.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/dib/dib.h"
#include "common/dib/dib_layout.h"
#include "orvactor/gdix/memory_dc.h"
#include "platform/classlib/memfile.h"
#include "platform/kernel/global.h"
#include "platform/kernel/session.h"
#include "platform/present/presenter.h"
#include "platform/testing/session_fixture.h"
#include "platform/user/display.h"

namespace {

// Bigger pictures only make each run slower; the same code paths stay reachable below this.
constexpr std::uint64_t kMaxPixels = 1u << 18;

void Exercise(CDib& dib) {
  if (!dib.IsValid()) return;
  if (std::uint64_t{dib.GetWidth()} * dib.GetHeight() > kMaxPixels) return;
  const int colors = static_cast<int>(dib.GetNumColors());
  for (int i : {-1, 0, colors - 1, colors, 300}) {
    dib.SetColor(i, dib.GetColor(i) ^ 0x00FFFFFF);
    dib.SetPaletteIndex(i, dib.GetPaletteIndex(i));
  }
  dib.FindColor(RGB(255, 255, 255));
  dib.ReplaceColor(RGB(0, 0, 0), RGB(1, 2, 3), TRUE);
  dib.MapSysColors(0x1F, nullptr);

  CMemoryDC target(nullptr);
  CBitmap surface;
  CScreenDC screen;
  surface.CreateCompatibleBitmap(&screen, 48, 32);
  target.SelectBitmap(&surface);
  CRect whole(0, 0, dib.GetWidth(), dib.GetHeight());
  CRect small(3, 2, 40, 30);
  CRect part(1, 1, 5, 4);
  dib.Draw(&target, &whole);
  dib.Draw(&target, &small, &part);
  dib.DrawTransparent(&target, &small, RGB(255, 255, 255), &part);
  dib.DrawTiled(&target, &small, &part);
  delete dib.CreateMonoBitmap(&target, nullptr);
  std::unique_ptr<CPalette> palette(dib.CreatePalette());
  std::unique_ptr<CBitmap> bitmap(dib.CreateBitmap(&target, palette.get()));
  if (bitmap != nullptr) CDib(bitmap.get(), palette.get());

  CMemFile file;
  if (dib.Write(&file, 0)) {
    file.SeekToBegin();
    CDib back;
    back.Read(&file, 0);
  }
  CMemFile archive_file;
  {
    CArchive ar(&archive_file, CArchive::store);
    dib.Serialize(ar);
    ar.Close();
  }
  archive_file.SeekToBegin();
  {
    CArchive ar(&archive_file, CArchive::load);
    CDib back;
    back.Serialize(ar);
  }

  CDib copy(dib);
  if (palette != nullptr && copy.MapToPalette(palette.get())) {
    copy.FindPaletteIndex(1);
    copy.ReplacePaletteIndex(0, 1, FALSE);
    copy.Draw(&target, &small, &part, palette.get());
    delete copy.CreateMonoBitmap(&target, palette.get());
    copy.MapToRGB(palette.get());
  }
  if (copy.CopyToClipboard(nullptr)) {
    CDib pasted;
    pasted.PasteFromClipboard(nullptr);
  }
  target.Release();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One session for the whole run, on a home that outlives it.
  static auto* home = new orv::testing::TempHome();
  orv::SessionOptions options;
  options.home = home->path();
  options.clock = orv::SessionClock::Mode::Virtual;
  orv::Session::Start(options);
  orv::Session::Get().scheduler().Join("FUZZ");
  orv::user::StartDisplay(64, 48, orv::present::CreateHeadlessPresenter());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  if (!block) return 0;
  std::memcpy(::GlobalLock(block), data, size);
  ::GlobalUnlock(block);
  try {
    CDib from_handle(block);
    Exercise(from_handle);
    // A pointer is taken on the caller's word that it holds what its header says.
    if (orv::dib::MeasurePackedDib(data, size)) {
      CDib from_info(reinterpret_cast<const BITMAPINFO*>(data));
      Exercise(from_info);
    }
  } catch (CException&) {
    // Memory exhaustion is an answer, not a fault.
  }
  ::GlobalFree(block);
  return 0;
}
