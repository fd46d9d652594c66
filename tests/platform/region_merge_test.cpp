// Regions built from rectangle lists in batches, each OR-ed into the result
// as it comes: the same region, and the same complexity answers, as one list
// made into a region at once, whatever the batch size and wherever a batch
// ends; and regions still being merged answer every query right.
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

HRGN region_of(const std::vector<RECT>& rects) {
  std::vector<unsigned char> block(sizeof(RGNDATAHEADER) + sizeof(RECT) * rects.size());
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = 0;
  data->rdh.rcBound = RECT{0, 0, 0, 0};
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), sizeof(RECT) * rects.size());
  return ExtCreateRegion(nullptr, static_cast<DWORD>(block.size()), data);
}

std::vector<RECT> rects_of(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<unsigned char> block(size);
  auto* data = reinterpret_cast<RGNDATA*>(block.data());
  if (GetRegionData(region, size, data) != size) return {};
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(r, r + data->rdh.nCount);
}

std::string text_of(const std::vector<RECT>& rects) {
  std::string s;
  for (const RECT& r : rects)
    s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  return s;
}

// One-pixel-high runs of a picture given as rows of '#' (opaque) and '.'.
std::vector<RECT> runs_of(const std::vector<std::string>& rows) {
  std::vector<RECT> runs;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const size_t x0 = x;
      while (x < rows[y].size() && rows[y][x] == '#') ++x;
      if (x > x0) runs.push_back(RECT{LONG(x0), LONG(y), LONG(x), LONG(y) + 1});
    }
  return runs;
}

TEST(RegionMerge, BatchesGiveTheRegionOfAllTheirRectangles) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
  } pictures[] = {
      {"alternating pixels", {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}},
      {"identical rows coalesce across batches",
       {"##..##..##", "##..##..##", "##..##..##", "##..##..##", "##..##..##", "##..##..##"}},
      {"a column that is one rectangle", {"###", "###", "###", "###", "###", "###", "###"}},
      {"rows that change width", {"#", "##", "###", "##..#", "#...##", "######", ".#####"}},
      {"blank rows between", {"##.##", ".....", "##.##", ".....", ".....", "#####", "#####"}},
  };
  for (const auto& picture : pictures) {
    const std::vector<RECT> all = runs_of(picture.rows);
    HRGN whole = region_of(all);
    RECT box;
    const int whole_kind = GetRgnBox(whole, &box);
    for (size_t batch : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, all.size()}) {
      SCOPED_TRACE(std::string(picture.what) + ", batches of " + std::to_string(batch));
      HRGN result = nullptr;
      int kind = NULLREGION;
      for (size_t at = 0; at < all.size(); at += batch) {
        const std::vector<RECT> part(all.begin() + at,
                                     all.begin() + std::min(all.size(), at + batch));
        HRGN piece = region_of(part);
        if (!result) {
          result = piece;
          continue;
        }
        kind = CombineRgn(result, result, piece, RGN_OR);
        // Every answer along the way matches the region made at once so far.
        const std::vector<RECT> so_far(all.begin(), all.begin() + at + part.size());
        HRGN expected = region_of(so_far);
        EXPECT_EQ(kind, GetRgnBox(expected, &box)) << "after " << so_far.size() << " runs";
        DeleteObject(expected);
        DeleteObject(piece);
      }
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(text_of(rects_of(result)), text_of(rects_of(whole)));
      EXPECT_TRUE(EqualRgn(result, whole));
      EXPECT_EQ(GetRgnBox(result, &box), whole_kind);
      DeleteObject(result);
    }
    DeleteObject(whole);
  }
}

// A complex region OR-ed with something that reaches up into it can become
// one rectangle: filling the gap between two bars gives a simple region.
TEST(RegionMerge, FillingTheGapOfAComplexRegionMakesItSimple) {
  HRGN bars = region_of({RECT{0, 0, 10, 1}, RECT{0, 2, 10, 3}});
  HRGN gap = region_of({RECT{0, 1, 10, 2}});
  EXPECT_EQ(CombineRgn(bars, bars, gap, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(text_of(rects_of(bars)), "(0,0,10,3)");
  DeleteObject(bars);
  DeleteObject(gap);
}

// A region whose batches are still being merged answers queries, and serves
// as a source, as the merged region does.
TEST(RegionMerge, ARegionBeingMergedAnswersEveryQuery) {
  HRGN steps = region_of({RECT{0, 0, 4, 1}, RECT{0, 1, 2, 2}});
  HRGN below = region_of({RECT{1, 5, 3, 6}, RECT{6, 5, 8, 6}});
  ASSERT_EQ(CombineRgn(steps, steps, below, RGN_OR), COMPLEXREGION);
  DeleteObject(below);

  EXPECT_TRUE(PtInRegion(steps, 3, 0));
  EXPECT_TRUE(PtInRegion(steps, 7, 5));
  EXPECT_FALSE(PtInRegion(steps, 3, 1));
  EXPECT_FALSE(PtInRegion(steps, 4, 5));
  RECT box;
  EXPECT_EQ(GetRgnBox(steps, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 8);
  EXPECT_EQ(box.bottom, 6);

  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  HRGN window = CreateRectRgn(0, 0, 7, 6);
  EXPECT_EQ(CombineRgn(copy, steps, window, RGN_AND), COMPLEXREGION);
  EXPECT_EQ(text_of(rects_of(copy)), "(0,0,4,1)(0,1,2,2)(1,5,3,6)(6,5,7,6)");
  // Into a region of its own, below it: the copy holds both.
  HRGN more = region_of({RECT{0, 9, 1, 10}});
  EXPECT_EQ(CombineRgn(more, more, steps, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(text_of(rects_of(more)), "(0,0,4,1)(0,1,2,2)(1,5,3,6)(6,5,8,6)(0,9,1,10)");
  for (HRGN r : {steps, copy, window, more}) DeleteObject(r);
}

}  // namespace
