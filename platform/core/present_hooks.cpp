// The hooks a layer above the core installs (see core.h).
#include "core.h"

namespace vlmr {
namespace {

PresentHooks g_hooks;

}  // namespace

void install_present_hooks(const PresentHooks &hooks) { g_hooks = hooks; }
const PresentHooks &present_hooks() { return g_hooks; }

}  // namespace vlmr
