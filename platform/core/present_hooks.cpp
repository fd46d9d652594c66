// The hooks a layer above the core installs (see core.h).
#include "core.h"

namespace vlmr {
namespace {

PresentHooks g_hooks;
ClockHook g_clock;

}  // namespace

void install_present_hooks(const PresentHooks &hooks) { g_hooks = hooks; }
const PresentHooks &present_hooks() { return g_hooks; }

void install_clock_hook(const ClockHook &hook) { g_clock = hook; }
const ClockHook &clock_hook() { return g_clock; }

}  // namespace vlmr
