// Device contexts and the GDI objects selected into them: window DCs, memory
// DCs, the screen DC, selection, deletion and bit-block transfers.
#include "core.h"
#include "file_read.h"
#include "window_internal.h"

#include <algorithm>

namespace vlmr {

HBITMAP new_bitmap(int width, int height, int bpp, bool top_down);

namespace {

// A memory DC starts with a 1 by 1 monochrome bitmap selected, as on Win32.
HBITMAP default_bitmap() {
  // Built once on first use and shared by every memory DC. Marking it stock lets DeleteObject
  // report success without removing it, and lets SelectObject skip ownership tracking. Its
  // two-entry colour table makes index 0 black and index 1 white.
  static HBITMAP stock = [] {
    HBITMAP b = new_bitmap(1, 1, 1, false);
    Bitmap* bm = find<Bitmap>(b);
    bm->stock = true;
    bm->colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    return b;
  }();
  return stock;
}

// A memory DC also records its starting bitmap in default_bitmap. The object table takes ownership
// of the Dc, and the handle comes from add_object.
HDC new_dc(HWND window, bool memory, bool screen) {
  auto dc = std::make_unique<Dc>();
  dc->window = window;
  dc->memory = memory;
  dc->screen = screen;
  if (memory) {
    dc->bitmap = default_bitmap();
    dc->default_bitmap = dc->bitmap;
  }
  return to_handle<HDC>(add_object(std::move(dc)));
}

// Where a DC's pixels live: a bitmap for a memory DC, a window's surface for a
// window DC. Reads and writes 0x00RRGGBB pixels.
struct Surface {
  // Only one of bitmap and pixels is set, depending on whether surface_of found a memory DC or a
  // window. pixels is row-major with width entries per row.
  Bitmap* bitmap = nullptr;
  std::vector<uint32_t>* pixels = nullptr;
  int width = 0, height = 0;
  Window* window = nullptr;

  // Out-of-range reads give 0 and out-of-range writes are ignored, so callers may pass unclipped
  // coordinates.
  uint32_t get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    if (bitmap) return bitmap->pixel(x, y);
    return (*pixels)[static_cast<size_t>(y) * width + x];
  }
  void put(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (bitmap) bitmap->set_pixel(x, y, c);
    else (*pixels)[static_cast<size_t>(y) * width + x] = c;
  }
};

// Fails when the DC's bitmap or window handle no longer resolves. A window surface is sized from
// the client rect's right and bottom edges.
bool surface_of(Dc& dc, Surface& s) {
  if (dc.memory) {
    Bitmap* bm = find<Bitmap>(dc.bitmap);
    if (!bm) return false;
    s.bitmap = bm;
    s.width = bm->width;
    s.height = bm->height;
    return true;
  }
  Window* w = find_window(dc.window);
  if (!w) return false;
  s.window = w;
  s.pixels = &window_surface(*w);
  RECT c = w->client_rect();
  s.width = c.right;
  s.height = c.bottom;
  return true;
}

// Creates one brush per key and returns that same brush on later calls; the color and hollow of
// those later calls are ignored. GetSysColorBrush adds 1000 to its index so its keys stay apart
// from the GetStockObject indices.
HGDIOBJ stock_brush(int key, COLORREF color, bool hollow) {
  static std::map<int, HGDIOBJ> made;
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  auto b = std::make_unique<Brush>();
  b->stock = true;
  b->color = color;
  b->hollow = hollow;
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(add_object(std::move(b)));
  made[key] = h;
  return h;
}

// Cached per id like stock_brush. LoadIconA passes negated ids, so icon 32512 (key -32512) and
// cursor 32512 (key 32512) are separate objects.
HCURSOR stock_cursor(int id) {
  static std::map<int, HCURSOR> made;
  auto it = made.find(id);
  if (it != made.end()) return it->second;
  auto c = std::make_unique<Cursor>();
  c->stock = true;
  c->shape = id;
  HCURSOR h = to_handle<HCURSOR>(add_object(std::move(c)));
  made[id] = h;
  return h;
}

}  // namespace

// Created lazily, and created again if the stored handle was removed.
HDC window_dc(Window& w) {
  if (!find<Dc>(w.dc)) w.dc = new_dc(w.hwnd(), false, false);
  return w.dc;
}

}  // namespace vlmr

using namespace vlmr;

// A null window gives a fresh screen DC on each call. It is removed only by ReleaseDC with a null
// window.
HDC GetDC(HWND window) {
  if (!window) return new_dc(nullptr, false, true);
  Window* w = find_window(window);
  return w ? window_dc(*w) : nullptr;
}

// A window DC is never removed. Releasing it returns 1 only when it belongs to the given window
// and that window still exists.
int ReleaseDC(HWND window, HDC dc) {
  Dc* d = find<Dc>(dc);
  if (!d) return 0;
  if (d->screen && !window) {
    remove_object(dc);
    return 1;
  }
  // A window keeps its own DC for its whole life.
  return d->window == window && find_window(window) ? 1 : 0;
}

// The given DC is only checked for validity; the new memory DC does not depend on it. A null
// argument is allowed.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !find<Dc>(dc)) return nullptr;
  return new_dc(nullptr, true, false);
}

// Window DCs are refused. Clearing selected_in lets the bitmap the DC held be deleted afterwards.
BOOL DeleteDC(HDC dc) {
  Dc* d = find<Dc>(dc);
  if (!d || (!d->memory && !d->screen)) return FALSE;
  if (Bitmap* bm = find<Bitmap>(d->bitmap)) bm->selected_in = nullptr;
  remove_object(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc* d = find<Dc>(dc);
  Object* o = find_object(object);
  if (!d || !o) return nullptr;
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* bm = static_cast<Bitmap*>(o);
      if (!d->memory) return nullptr;
      // A stock bitmap may sit in many DCs at once. A non-stock bitmap already selected into
      // another DC is refused.
      if (bm->selected_in && bm->selected_in != dc && !bm->stock) return nullptr;
      HBITMAP old = d->bitmap;
      // The bitmap being replaced loses its selected_in mark, so DeleteObject will accept it.
      if (Bitmap* prev = find<Bitmap>(old); prev && !prev->stock) prev->selected_in = nullptr;
      d->bitmap = to_handle<HBITMAP>(o->handle);
      if (!bm->stock) bm->selected_in = dc;
      return old;
    }
    case Kind::Font: {
      HFONT old = d->font;
      d->font = to_handle<HFONT>(o->handle);
      // The first selection answers with the DC's default font, which this
      // platform represents as none.
      return old ? reinterpret_cast<HGDIOBJ>(old) : object;
    }
    case Kind::Brush: {
      HBRUSH old = d->brush;
      d->brush = to_handle<HBRUSH>(o->handle);
      // Before any brush is selected, the white stock brush is reported as the previous one.
      return old ? reinterpret_cast<HGDIOBJ>(old) : GetStockObject(WHITE_BRUSH);
    }
    case Kind::Region: {
      // The DC keeps the region's handle. The result is SIMPLEREGION whatever the region's shape.
      d->clip = to_handle<HRGN>(o->handle);
      return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(SIMPLEREGION));
    }
    default:
      return nullptr;
  }
}

// Stock objects report success but stay in the table. A bitmap is refused only while its
// selected_in DC still exists. Kinds not listed, such as DCs and cursors, are refused.
BOOL DeleteObject(HGDIOBJ object) {
  Object* o = find_object(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  switch (o->kind) {
    case Kind::Bitmap:
      if (static_cast<Bitmap*>(o)->selected_in && find<Dc>(static_cast<Bitmap*>(o)->selected_in))
        return FALSE;  // still selected into a DC
      break;
    case Kind::Palette:
    case Kind::Region:
    case Kind::Font:
    case Kind::Brush:
      break;
    default:
      return FALSE;
  }
  remove_object(object);
  return TRUE;
}

// Copies pixel by pixel and supports SRCCOPY only. Source pixels outside the source are skipped,
// leaving the destination as it was. For example, with srcX -2 and width 5, the first two
// destination columns are untouched.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop) {
  Dc* d = find<Dc>(dest);
  Dc* s = find<Dc>(src);
  if (!d || !s || rop != SRCCOPY) return FALSE;
  Surface to, from;
  if (!surface_of(*d, to) || !surface_of(*s, from)) return FALSE;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      int sx = srcX + i, sy = srcY + j;
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
      to.put(x + i, y + j, from.get(sx, sy));
    }
  // Only a window target without a pixel format is reported to the backend as painted.
  if (to.window && !to.window->pixel_format)
    if (Backend* b = backend()) b->window_painted(*to.window);
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = find<Dc>(dc);
  Surface s;
  if (!d || !surface_of(*d, s) || x < 0 || y < 0 || x >= s.width || y >= s.height)
    return 0xFFFFFFFF;  // CLR_INVALID
  // Surface pixels are 0x00RRGGBB while COLORREF holds red in the low byte. For example,
  // 0x00112233 becomes RGB(0x11, 0x22, 0x33).
  uint32_t p = s.get(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Copies at most count entries starting at start and returns how many were copied; a start past
// the table's end gives 0. Stock bitmaps and bitmaps above 8 bits per pixel give 0.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  Dc* d = find<Dc>(dc);
  if (!d || !d->memory || !colors) return 0;
  Bitmap* bm = find<Bitmap>(d->bitmap);
  if (!bm || bm->stock || bm->bits_per_pixel > 8) return 0;
  UINT n = 0;
  for (UINT i = start; i < bm->colors.size() && n < count; ++i) colors[n++] = bm->colors[i];
  return n;
}

HGDIOBJ GetStockObject(int index) {
  switch (index) {
    case WHITE_BRUSH: return stock_brush(WHITE_BRUSH, RGB(255, 255, 255), false);
    case BLACK_BRUSH: return stock_brush(BLACK_BRUSH, RGB(0, 0, 0), false);
    case NULL_BRUSH: return stock_brush(NULL_BRUSH, 0, true);
    default: return nullptr;
  }
}

HBRUSH GetSysColorBrush(int index) {
  // COLOR_BTNFACE is the only system colour with a brush here; any other index gives null.
  if (index != COLOR_BTNFACE) return nullptr;
  return static_cast<HBRUSH>(stock_brush(1000 + index, RGB(240, 240, 240), false));
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  // Only integer resource ids with a null instance are accepted.
  if (instance || id == 0 || id > 0xFFFF) return nullptr;  // no resources of our own
  if (id != 32512 && (id < 32513 || id > 32518)) return nullptr;
  // The icon handle is a stock cursor object. Accepted ids are 32512 and 32513 through 32518.
  return to_handle<HICON>(reinterpret_cast<uintptr_t>(stock_cursor(-static_cast<int>(id))));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance || id == 0 || id > 0xFFFF) return nullptr;
  static const int known[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                              32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};
  // Ids outside the known list give null rather than a default cursor.
  if (std::find(std::begin(known), std::end(known), static_cast<int>(id)) == std::end(known))
    return nullptr;
  return stock_cursor(static_cast<int>(id));
}

HCURSOR LoadCursorFromFileA(LPCSTR fileName) {
  // Regular files only: a directory or a FIFO is refused like a missing file.
  const file::RegularFile f(fileName);
  if (!f) return nullptr;
  unsigned char head[4] = {};
  // Only the first four bytes are checked. The cursor stores the path and does not decode the file
  // here.
  const size_t n = f.read_some(0, head, sizeof head);
  // A .cur/.ico file starts with reserved 0 and type 1 or 2; .ani with "RIFF".
  bool cur = n == 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
  bool ani = n == 4 && head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
  if (!cur && !ani) return nullptr;
  auto c = std::make_unique<Cursor>();
  c->file = fileName;
  return to_handle<HCURSOR>(add_object(std::move(c)));
}

// Only records the handle and returns the previous one, which is null on the first call.
HCURSOR SetCursor(HCURSOR cursor) {
  static HCURSOR current = nullptr;
  HCURSOR old = current;
  current = cursor;
  return old;
}
