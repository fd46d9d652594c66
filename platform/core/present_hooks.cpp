// The hooks a layer above the core installs (see core.h).
#include "core.h"

namespace vlmr {
namespace {

PresentHooks g_hooks;
ClockHook g_clock;
InputHook g_input;

}  // namespace

void install_present_hooks(const PresentHooks &hooks) { g_hooks = hooks; }
const PresentHooks &present_hooks() { return g_hooks; }

void install_clock_hook(const ClockHook &hook) { g_clock = hook; }
const ClockHook &clock_hook() { return g_clock; }

void install_input_hook(const InputHook &hook) { g_input = hook; }
const InputHook &input_hook() { return g_input; }

}  // namespace vlmr
