// Display modes: the screen size a full-screen program asks for. The backend
// decides what it can take (the headless virtual screen takes any size; an X
// server keeps its own); the mode the program started with is put back when
// it asks for the default mode (a null mode).
#include "core.h"

namespace vlmr {
namespace {

struct DisplayStartMode {
  bool changed = false;
  int width = 0, height = 0;
};
DisplayStartMode g_display_start;

bool display_bits_shown(DWORD bits) { return bits == 16 || bits == 24 || bits == 32; }

}  // namespace
}  // namespace vlmr


LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  vlmr::Backend* b = vlmr::backend();
  if (!b) return DISP_CHANGE_FAILED;
  if (mode == nullptr) {
    if (!vlmr::g_display_start.changed) return DISP_CHANGE_SUCCESSFUL;
    if (!b->set_screen_mode(vlmr::g_display_start.width, vlmr::g_display_start.height)) return DISP_CHANGE_FAILED;
    vlmr::g_display_start.changed = false;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (flags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN)) return DISP_CHANGE_BADFLAGS;
  if ((flags & CDS_UPDATEREGISTRY) && (flags & CDS_FULLSCREEN)) return DISP_CHANGE_BADFLAGS;
  int width = 0, height = 0;
  b->screen_size(width, height);
  if (mode->dmFields & DM_PELSWIDTH) width = static_cast<int>(mode->dmPelsWidth);
  if (mode->dmFields & DM_PELSHEIGHT) height = static_cast<int>(mode->dmPelsHeight);
  if ((mode->dmFields & DM_BITSPERPEL) && !vlmr::display_bits_shown(mode->dmBitsPerPel))
    return DISP_CHANGE_BADMODE;
  if (width <= 0 || height <= 0) return DISP_CHANGE_BADMODE;
  int current_width = 0, current_height = 0;
  b->screen_size(current_width, current_height);
  if (flags & CDS_TEST) {
    // Tried and put back: the backend alone knows which sizes it takes.
    if (!b->set_screen_mode(width, height)) return DISP_CHANGE_BADMODE;
    b->set_screen_mode(current_width, current_height);
    return DISP_CHANGE_SUCCESSFUL;
  }
  vlmr::DisplayStartMode start = vlmr::g_display_start;
  if (!start.changed) {
    start.changed = true;
    start.width = current_width;
    start.height = current_height;
  }
  if (!b->set_screen_mode(width, height)) return DISP_CHANGE_BADMODE;
  vlmr::g_display_start = start;
  return DISP_CHANGE_SUCCESSFUL;
}

BOOL EnumDisplaySettingsA(LPCSTR, DWORD modeNum, DEVMODEA* mode) {
  vlmr::Backend* b = vlmr::backend();
  if (!b || !mode) return FALSE;
  int width = 0, height = 0;
  if (modeNum == ENUM_REGISTRY_SETTINGS && vlmr::g_display_start.changed) {
    width = vlmr::g_display_start.width;
    height = vlmr::g_display_start.height;
  } else if (modeNum == ENUM_CURRENT_SETTINGS || modeNum == ENUM_REGISTRY_SETTINGS ||
             modeNum == 0) {
    b->screen_size(width, height);
  } else {
    return FALSE;  // one mode is listed: the current one
  }
  const WORD size = mode->dmSize;
  *mode = DEVMODEA{};
  mode->dmSize = size ? size : sizeof(DEVMODEA);
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = 32;
  mode->dmPelsWidth = static_cast<DWORD>(width);
  mode->dmPelsHeight = static_cast<DWORD>(height);
  mode->dmDisplayFrequency = 60;
  return TRUE;
}
