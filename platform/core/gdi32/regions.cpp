// Regions: banded rectangle sets on pixman.
#include "core.h"

#include <pixman.h>

#include <algorithm>
#include <vector>

namespace vlmr {

// A region is a pixman region plus rectangles not yet merged into it. The
// rectangles of ExtCreateRegion, and those of a region OR-ed into another
// below the rows that make the other complex, are only collected; pixman
// bands them all in one pass the first time the region is looked at.
// Building a region from a long list of row batches, each starting in or
// below the last one's rows, thus costs one banding pass instead of one
// union per batch over an ever longer result.
struct Region : Object {
  static constexpr Kind kKind = Kind::Region;
  Region() : Object(Kind::Region) { pixman_region32_init(&r); }
  ~Region() override { pixman_region32_fini(&r); }

  // The region as pixman bands, every collected rectangle merged in.
  pixman_region32_t& settled() {
    if (!pending.empty()) {
      pixman_region32_t merged;
      // pixman_region32_init_rects accepts overlapping rectangles in any order.
      if (!pixman_region32_init_rects(&merged, pending.data(), static_cast<int>(pending.size())))
        pixman_region32_init(&merged);
      pixman_region32_fini(&r);
      r = merged;
      std::vector<pixman_box32_t>().swap(pending);
      kind = 0;
    }
    return r;
  }

  // NULLREGION, SIMPLEREGION or COMPLEXREGION, settling only when it is not known.
  int complexity() {
    if (kind == 0) {
      const int n = pixman_region32_n_rects(&settled());
      kind = n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
    }
    return kind;
  }

  bool is_empty() const { return pending.empty() && !pixman_region32_not_empty(&r); }

  // The smallest box holding the region (meaningless when it is empty).
  pixman_box32_t extents() const {
    pixman_box32_t e = *pixman_region32_extents(&r);
    const bool have_r = pixman_region32_not_empty(&r);
    if (!pending.empty()) {
      if (!have_r) e = pending_extents;
      else {
        e.x1 = std::min(e.x1, pending_extents.x1);
        e.y1 = std::min(e.y1, pending_extents.y1);
        e.x2 = std::max(e.x2, pending_extents.x2);
        e.y2 = std::max(e.y2, pending_extents.y2);
      }
    }
    return e;
  }

  // Adds rectangles to be merged later (none of them empty).
  void collect(const pixman_box32_t* boxes, size_t n) {
    if (n == 0) return;
    if (pending.empty() && pixman_region32_not_empty(&r)) {
      // The settled bands go in too, so that the merge is one pass over all.
      int count = 0;
      const pixman_box32_t* own = pixman_region32_rectangles(&r, &count);
      pending.assign(own, own + count);
      pending_extents = *pixman_region32_extents(&r);
      pixman_region32_fini(&r);
      pixman_region32_init(&r);
    } else if (pending.empty()) {
      pending_extents = boxes[0];
    }
    for (size_t i = 0; i < n; ++i) {
      pending_extents.x1 = std::min(pending_extents.x1, boxes[i].x1);
      pending_extents.y1 = std::min(pending_extents.y1, boxes[i].y1);
      pending_extents.x2 = std::max(pending_extents.x2, boxes[i].x2);
      pending_extents.y2 = std::max(pending_extents.y2, boxes[i].y2);
    }
    pending.insert(pending.end(), boxes, boxes + n);
  }

  // Every rectangle of the region, settled or not (for copying into another).
  void append_boxes_to(Region& other) {
    if (!pending.empty()) {
      other.collect(pending.data(), pending.size());
      if (!pixman_region32_not_empty(&r)) return;
    }
    int count = 0;
    const pixman_box32_t* own = pixman_region32_rectangles(&r, &count);
    other.collect(own, static_cast<size_t>(count));
  }

  // A row y such that the region's part above y (rows < y) is not empty and
  // not a rectangle: then the region OR anything starting at row y or below
  // is complex, whatever that is. kNoWitness when the region has no such row.
  static constexpr int32_t kNoWitness = INT32_MIN;
  int32_t witness_row() {
    if (!witness_known) {
      int n = 0;
      const pixman_box32_t* b = pixman_region32_rectangles(&settled(), &n);
      witness = kNoWitness;
      if (n >= 2) {
        // Two spans in the first band, or the first two bands (pixman would
        // have merged them into one if together they made a rectangle).
        witness = b[1].y1 == b[0].y1 ? b[0].y2 : b[1].y2;
      }
      witness_known = true;
    }
    return witness;
  }
  // Called whenever the region's points change other than by collect_below.
  void forget_witness() { witness_known = false; }

  pixman_region32_t r;
  std::vector<pixman_box32_t> pending;
  bool witness_known = false;
  int32_t witness = kNoWitness;
  pixman_box32_t pending_extents{};
  int kind = NULLREGION;  // 0 while it depends on rectangles not yet merged
};

namespace {

HRGN new_region(Region** out) {
  auto reg = std::make_unique<Region>();
  *out = reg.get();
  return to_handle<HRGN>(add_object(std::move(reg)));
}

int complexity(const pixman_region32_t& r) {
  int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r));
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// dest := dest OR src without banding, when the result is known to be
// complex: src starts at or below dest's witness row, so dest's part above
// that row, which is not a rectangle, is also the result's part there.
bool collect_below(Region& dest, Region& src) {
  if (&dest == &src || src.is_empty()) return false;
  const int32_t witness = dest.witness_row();
  if (witness == Region::kNoWitness || src.extents().y1 < witness) return false;
  src.append_boxes_to(dest);
  dest.kind = COMPLEXREGION;
  return true;
}

}  // namespace
}  // namespace vlmr

using namespace vlmr;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  Region* reg;
  HRGN h = new_region(&reg);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) {
    pixman_region32_init_rect(&reg->r, left, top, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bottom - top));
    reg->kind = SIMPLEREGION;
  }
  return h;
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data) {
  if (xform || !data || count < sizeof(RGNDATAHEADER)) return nullptr;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize != sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return nullptr;
  if (static_cast<uint64_t>(h.nCount) * sizeof(RECT) > count - sizeof(RGNDATAHEADER))
    return nullptr;
  Region* reg;
  HRGN out = new_region(&reg);
  // Rectangles may overlap or come in any order; they are banded when the
  // region is first looked at.
  const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
  std::vector<pixman_box32_t>& boxes = reg->pending;
  boxes.reserve(h.nCount);
  for (DWORD i = 0; i < h.nCount; ++i) {
    const RECT& rc = rects[i];
    if (rc.left < rc.right && rc.top < rc.bottom) {
      const pixman_box32_t box{rc.left, rc.top, rc.right, rc.bottom};
      if (boxes.empty()) reg->pending_extents = box;
      pixman_box32_t& e = reg->pending_extents;
      e.x1 = std::min(e.x1, box.x1);
      e.y1 = std::min(e.y1, box.y1);
      e.x2 = std::max(e.x2, box.x2);
      e.y2 = std::max(e.y2, box.y2);
      boxes.push_back(box);
    }
  }
  reg->kind = boxes.empty() ? NULLREGION : boxes.size() == 1 ? SIMPLEREGION : 0;
  return out;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = find<Region>(dest);
  Region* a = find<Region>(src1);
  Region* b = mode == RGN_COPY ? a : find<Region>(src2);
  if (!d || !a || !b) return RGN_ERROR;
  if (mode == RGN_OR && d == a && collect_below(*a, *b)) return COMPLEXREGION;
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  a->settled();
  b->settled();
  pixman_region32_t result;
  pixman_region32_init(&result);
  switch (mode) {
    case RGN_AND: pixman_region32_intersect(&result, &a->r, &b->r); break;
    case RGN_OR: pixman_region32_union(&result, &a->r, &b->r); break;
    case RGN_DIFF: pixman_region32_subtract(&result, &a->r, &b->r); break;
    case RGN_XOR: {
      pixman_region32_t ab, ba;
      pixman_region32_init(&ab);
      pixman_region32_init(&ba);
      pixman_region32_subtract(&ab, &a->r, &b->r);
      pixman_region32_subtract(&ba, &b->r, &a->r);
      pixman_region32_union(&result, &ab, &ba);
      pixman_region32_fini(&ab);
      pixman_region32_fini(&ba);
      break;
    }
    case RGN_COPY: pixman_region32_copy(&result, &a->r); break;
    default:
      pixman_region32_fini(&result);
      return RGN_ERROR;
  }
  d->pending.clear();
  d->forget_witness();
  pixman_region32_copy(&d->r, &result);
  pixman_region32_fini(&result);
  d->kind = complexity(d->r);
  return d->kind;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = find<Region>(region);
  if (!r) return FALSE;
  return pixman_region32_contains_point(&r->settled(), x, y, nullptr) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, RECT* box) {
  Region* r = find<Region>(region);
  if (!r || !box) return RGN_ERROR;
  const pixman_box32_t* e = pixman_region32_extents(&r->settled());
  if (pixman_region32_n_rects(&r->r) == 0) *box = RECT{0, 0, 0, 0};
  else *box = RECT{e->x1, e->y1, e->x2, e->y2};
  return r->complexity();
}

DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data) {
  Region* r = find<Region>(region);
  if (!r) return 0;
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r->settled(), &n);
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + sizeof(RECT) * static_cast<size_t>(n));
  if (!data) return need;
  if (count < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(n);
  data->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * static_cast<size_t>(n));
  RECT box;
  GetRgnBox(region, &box);
  data->rdh.rcBound = box;
  RECT* out = reinterpret_cast<RECT*>(data->Buffer);
  for (int i = 0; i < n; ++i) out[i] = RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
  return need;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = find<Region>(a);
  Region* rb = find<Region>(b);
  if (!ra || !rb) return FALSE;
  return pixman_region32_equal(&ra->settled(), &rb->settled()) ? TRUE : FALSE;
}
