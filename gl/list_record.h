// Recording a call into the display list being built: the call's own entry
// point runs again, with its arguments copied, when the list is called.
#pragma once

#include "layer_state.h"

// Records the call; returns from the entry point when the list is only
// compiled (GL_COMPILE), goes on to run it too under GL_COMPILE_AND_EXECUTE.
#define VLMR_RECORD(...)                       \
  if (S.record([=] { __VA_ARGS__; })) return
