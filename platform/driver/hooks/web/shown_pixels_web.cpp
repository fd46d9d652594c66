// What the page shows of a window (presented_picture.h): the canvas shows the
// frame the program presented, which the driver reads back itself, so there
// is no other copy to read.
#include "presented_picture.h"

namespace vlmr::drive {

bool read_shown_pixels(HWND, std::vector<uint8_t>&, int&, int&) { return false; }

}  // namespace vlmr::drive
