// The virtual pointer (see virtual_pointer.h): one screen point.
#include "virtual_pointer.h"

namespace vlmr {
namespace {

POINT g_pointer{0, 0};

}  // namespace

POINT virtual_pointer() { return g_pointer; }
void set_virtual_pointer(POINT screen) { g_pointer = screen; }

}  // namespace vlmr
