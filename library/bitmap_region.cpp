// Bitmap files as window shapes: LOADBMPFROMFILE loads a BMP file as a DIB
// section with a palette fit to show it, BITMAPTOREGION turns a BMP file into
// the region of its pixels that are not of a transparent colour.
#include "Velmora.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace Velmora {

namespace {

constexpr int kPaletteSize = 256;
constexpr DWORD kBatchRects = 2000;  // rectangles turned into a region at once

// The 256-entry palette of a bitmap of at most 8 bits per pixel: its colour
// table first, black for every entry the table does not fill.
HPALETTE palette_from_colour_table(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  RGBQUAD colours[kPaletteSize] = {};
  UINT n = GetDIBColorTable(dc, 0, kPaletteSize, colours);

  std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (kPaletteSize - 1),
                                   0);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = kPaletteSize;
  for (UINT i = 0; i < n && i < static_cast<UINT>(kPaletteSize); ++i) {
    logical->palPalEntry[i].peRed = colours[i].rgbRed;
    logical->palPalEntry[i].peGreen = colours[i].rgbGreen;
    logical->palPalEntry[i].peBlue = colours[i].rgbBlue;
    logical->palPalEntry[i].peFlags = 0;
  }
  HPALETTE palette = CreatePalette(logical);

  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  return palette;
}

// The growing RGNDATA block of opaque runs, in movable global memory, and the
// region the flushed batches have made so far.
class RunBuffer {
 public:
  RunBuffer() {
    memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes());
    data_ = static_cast<RGNDATA*>(GlobalLock(memory_));
    data_->rdh.dwSize = sizeof(RGNDATAHEADER);
    data_->rdh.iType = RDH_RECTANGLES;
    data_->rdh.nRgnSize = 0;
    empty();
  }
  ~RunBuffer() {
    GlobalUnlock(memory_);
    GlobalFree(memory_);
  }
  RunBuffer(const RunBuffer&) = delete;
  RunBuffer& operator=(const RunBuffer&) = delete;

  // One opaque run [x0, x1) of row y.
  void add(LONG x0, LONG x1, LONG y) {
    if (data_->rdh.nCount >= capacity_) grow();
    RECT* rects = reinterpret_cast<RECT*>(data_->Buffer);
    rects[data_->rdh.nCount++] = RECT{x0, y, x1, y + 1};
    RECT& bound = data_->rdh.rcBound;
    bound.left = std::min(bound.left, x0);
    bound.top = std::min(bound.top, y);
    bound.right = std::max(bound.right, x1);
    bound.bottom = std::max(bound.bottom, y + 1);
    if (data_->rdh.nCount == kBatchRects) flush();
  }

  // Turns the stored rectangles into a region, merges it into the result and
  // empties the buffer. Runs even when the buffer holds nothing.
  void flush() {
    HRGN batch = ExtCreateRegion(nullptr, static_cast<DWORD>(bytes()), data_);
    if (result_) {
      CombineRgn(result_, result_, batch, RGN_OR);
      DeleteObject(batch);
    } else {
      result_ = batch;
    }
    empty();
  }

  HRGN result() const { return result_; }

 private:
  size_t bytes() const { return sizeof(RGNDATAHEADER) + sizeof(RECT) * capacity_; }

  void empty() {
    data_->rdh.nCount = 0;
    data_->rdh.rcBound = RECT{INT_MAX, INT_MAX, 0, 0};
  }

  // One more ALLOC_UNIT of rectangles; the block may move.
  void grow() {
    GlobalUnlock(memory_);
    capacity_ += ALLOC_UNIT;
    memory_ = GlobalReAlloc(memory_, bytes(), GMEM_MOVEABLE);
    data_ = static_cast<RGNDATA*>(GlobalLock(memory_));
  }

  DWORD capacity_ = ALLOC_UNIT;
  HGLOBAL memory_ = nullptr;
  RGNDATA* data_ = nullptr;
  HRGN result_ = nullptr;
};

}  // namespace

HBITMAP LOADBMPFROMFILE(const char* FILENAME, HPALETTE& PAL) {
  auto bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), FILENAME, IMAGE_BITMAP,
                                                0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!bitmap) return nullptr;

  BITMAP description{};
  GetObjectA(bitmap, sizeof description, &description);
  if (description.bmBitsPixel * description.bmPlanes <= 8) {
    PAL = palette_from_colour_table(bitmap);
  } else {
    HDC screen = GetDC(nullptr);
    PAL = CreateHalftonePalette(screen);
    ReleaseDC(nullptr, screen);
  }
  return bitmap;
}

namespace {

// The transparent colour range: from the colour upwards by the tolerance in
// each channel, capped at 255.
struct TransparentRange {
  TransparentRange(COLORREF colour, uint8_t tolerance)
      : low_r(GetRValue(colour)), low_g(GetGValue(colour)), low_b(GetBValue(colour)),
        span_r(std::min(low_r + tolerance, 255u) - low_r),
        span_g(std::min(low_g + tolerance, 255u) - low_g),
        span_b(std::min(low_b + tolerance, 255u) - low_b) {}
  // A channel value v lies in [low, low + span] exactly when v - low, taken
  // unsigned, is at most span.
  bool holds(unsigned r, unsigned g, unsigned b) const {
    return r - low_r <= span_r && g - low_g <= span_g && b - low_b <= span_b;
  }
  unsigned low_r, low_g, low_b, span_r, span_g, span_b;
};

// Scans picture rows y = 0 (top) .. height - 1 and adds every opaque run to
// `runs`. `row_test(y)` gives the test for row y: called with x, true when
// that pixel is transparent.
template <class RowTest>
void collect_runs(LONG width, LONG height, RunBuffer& runs, RowTest&& row_test) {
  for (LONG y = 0; y < height; ++y) {
    const auto transparent = row_test(y);
    for (LONG x = 0; x < width; ++x) {
      const LONG x0 = x;
      while (x < width && !transparent(x)) ++x;
      if (x > x0) runs.add(x0, x, y);
      // x now stands on the transparent pixel that ended the run (or the edge).
    }
  }
}

// Runs of 24-bit or 32-bit rows: blue, green, red in the first three bytes of
// each pixel.
template <size_t BytesPerPixel, class RowAt>
void collect_direct_runs(LONG width, LONG height, const TransparentRange& range, RunBuffer& runs,
                         RowAt&& row_at) {
  collect_runs(width, height, runs, [&](LONG y) {
    const unsigned char* row = row_at(y);
    return [row, &range](LONG x) {
      const unsigned char* p = row + static_cast<size_t>(x) * BytesPerPixel;
      return range.holds(p[2], p[1], p[0]);
    };
  });
}

// Runs of colour-table rows of Depth bits per pixel, high bits first; `clear`
// tells for each index whether its colour is transparent.
template <unsigned Depth, class RowAt>
void collect_indexed_runs(LONG width, LONG height, const bool (&clear)[256], RunBuffer& runs,
                          RowAt&& row_at) {
  constexpr unsigned kPerByte = 8 / Depth;
  constexpr unsigned kMask = (1u << Depth) - 1u;
  collect_runs(width, height, runs, [&](LONG y) {
    const unsigned char* row = row_at(y);
    return [row, &clear](LONG x) {
      const unsigned byte = row[static_cast<size_t>(x) / kPerByte];
      const unsigned slot = kPerByte - 1u - static_cast<unsigned>(x) % kPerByte;
      return clear[(byte >> (slot * Depth)) & kMask];
    };
  });
}

// The pixel rows of a loaded DIB section, read in place where their layout
// says plainly what red, green and blue each pixel has: 24-bit, 32-bit
// without bit fields, and colour-table images (their index turned into
// transparent or not once per table entry). False for any other layout.
bool collect_runs_in_place(HBITMAP bitmap, const TransparentRange& range, RunBuffer& runs) {
  DIBSECTION section{};
  if (GetObjectA(bitmap, sizeof section, &section) != static_cast<int>(sizeof section))
    return false;
  const BITMAP& bm = section.dsBm;
  const LONG width = bm.bmWidth;
  const LONG height = bm.bmHeight;
  if (!bm.bmBits || width <= 0 || height <= 0 || section.dsBmih.biCompression != BI_RGB)
    return false;
  const auto* base = static_cast<const unsigned char*>(bm.bmBits);
  const size_t stride = static_cast<size_t>(bm.bmWidthBytes);
  const bool top_down = section.dsBmih.biHeight < 0;
  auto row_of = [&](LONG y) {
    return base + static_cast<size_t>(top_down ? y : height - 1 - y) * stride;
  };

  const int depth = bm.bmBitsPixel;
  if (depth == 24) {
    collect_direct_runs<3>(width, height, range, runs, row_of);
    return true;
  }
  if (depth == 32) {
    collect_direct_runs<4>(width, height, range, runs, row_of);
    return true;
  }
  if (depth != 1 && depth != 4 && depth != 8) return false;

  // Indexes past the colour table show black, as a copy through GDI does.
  bool clear[256] = {};
  {
    RGBQUAD colours[256] = {};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, bitmap);
    const UINT n = GetDIBColorTable(dc, 0, 256, colours);
    SelectObject(dc, old);
    DeleteDC(dc);
    for (UINT i = 0; i < 256; ++i) {
      const RGBQUAD c = i < n ? colours[i] : RGBQUAD{0, 0, 0, 0};
      clear[i] = range.holds(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
  }
  if (depth == 8) collect_indexed_runs<8>(width, height, clear, runs, row_of);
  else if (depth == 4) collect_indexed_runs<4>(width, height, clear, runs, row_of);
  else collect_indexed_runs<1>(width, height, clear, runs, row_of);
  return true;
}

// Any other layout: a 32-bit bottom-up copy made through GDI with the
// bitmap's palette realised, so that every depth is read alike. False when
// the work surfaces cannot be made.
bool collect_runs_from_copy(HBITMAP bitmap, HPALETTE palette, const TransparentRange& range,
                            RunBuffer& runs) {
  HDC copy_dc = CreateCompatibleDC(nullptr);
  if (!copy_dc) return false;
  BITMAP description{};
  GetObjectA(bitmap, sizeof description, &description);
  const LONG width = description.bmWidth;
  const LONG height = description.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(copy_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy || !bits) {
    if (copy) DeleteObject(copy);
    DeleteDC(copy_dc);
    return false;
  }
  HGDIOBJ old_copy_bitmap = SelectObject(copy_dc, copy);

  HDC source_dc = CreateCompatibleDC(nullptr);
  if (!source_dc) {
    SelectObject(copy_dc, old_copy_bitmap);
    DeleteObject(copy);
    DeleteDC(copy_dc);
    return false;
  }
  HGDIOBJ old_source_bitmap = SelectObject(source_dc, bitmap);
  HPALETTE old_palette = SelectPalette(source_dc, palette, TRUE);
  RealizePalette(source_dc);
  BitBlt(copy_dc, 0, 0, width, height, source_dc, 0, 0, SRCCOPY);
  SelectPalette(source_dc, old_palette, FALSE);
  SelectObject(source_dc, old_source_bitmap);
  DeleteDC(source_dc);

  BITMAP copy_description{};
  GetObjectA(copy, sizeof copy_description, &copy_description);
  size_t stride = static_cast<size_t>(copy_description.bmWidthBytes);
  if (stride % 4 != 0) stride += 4 - stride % 4;
  const auto* base = static_cast<const unsigned char*>(bits);
  // Picture row y is memory row height - 1 - y of the bottom-up copy.
  collect_runs(width, height, runs, [&](LONG y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(height - 1 - y) * stride);
    return [row, &range](LONG x) {
      const uint32_t pixel = row[x];
      return range.holds((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    };
  });

  SelectObject(copy_dc, old_copy_bitmap);
  DeleteObject(copy);
  DeleteDC(copy_dc);
  return true;
}

}  // namespace

HRGN BITMAPTOREGION(const char* BMPNAME, COLORREF TRANSCOLOR, uint8_t TOLERANCE) {
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LOADBMPFROMFILE(BMPNAME, palette);
  if (!bitmap) return nullptr;

  const TransparentRange range(TRANSCOLOR, TOLERANCE);
  HRGN region = nullptr;
  {
    RunBuffer runs;
    bool scanned = collect_runs_in_place(bitmap, range, runs);
    if (!scanned) scanned = collect_runs_from_copy(bitmap, palette, range, runs);
    if (scanned) {
      runs.flush();
      region = runs.result();
    }
  }

  DeleteObject(palette);
  DeleteObject(bitmap);
  return region;
}

}  // namespace Velmora
