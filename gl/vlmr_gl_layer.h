// What the platform tells the GL layer: the EGL context it made current on
// this thread (nullptr: none), so the layer's calls need not ask EGL each
// time, and a context it destroyed, so the layer's state for it goes too (a
// later context may get the same handle).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
void vlmr_gl_layer_make_current(void* egl_context);
void vlmr_gl_layer_forget_context(void* egl_context);
#ifdef __cplusplus
}
#endif
