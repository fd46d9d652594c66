// The connection to the compositor: the globals bound at the versions we
// speak (capped, so a newer compositor never sends events we do not know),
// outputs for the screen size, and reading events without blocking.
#include "wl_internal.h"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlmr::wl {
namespace {

// Binds at the lower of the two versions, so a compositor offering version 6 of wl_compositor gets
// 4 and one offering 3 gets 3.
template <class T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Answers the compositor's liveness ping at once; without the pong a compositor may treat the
// program as not responding.
void wm_ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {wm_ping};

void output_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                     const char*, int32_t) {}
// Keeps only the mode flagged current and ignores the other listed modes; refresh comes in
// millihertz, so 60000 means 60 Hz.
void output_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                 int32_t refresh) {
  auto* o = static_cast<Output*>(data);
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    o->width = width;
    o->height = height;
    o->refresh_mhz = refresh;
  }
}
// Each event of version 2 gets a handler, even an empty one, because the listener slot is called
// whenever that event arrives.
void output_done(void*, wl_output*) {}
void output_scale(void*, wl_output*, int32_t) {}
// Bound at version 2 at most: the events of later versions never come.
const wl_output_listener kOutputListener = {.geometry = output_geometry,
                                            .mode = output_mode,
                                            .done = output_done,
                                            .scale = output_scale,
                                            .name = nullptr,
                                            .description = nullptr};

// Globals are matched by interface name, and unknown ones are ignored. Outputs keep their registry
// name so global_removed can find them. Seats hand theirs to add_seat for the same reason.
void global_added(void* data, wl_registry* registry, uint32_t name, const char* interface,
                  uint32_t version) {
  auto& c = *static_cast<Conn*>(data);
  const std::string_view i = interface;
  if (i == wl_compositor_interface.name) {
    c.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  } else if (i == wl_subcompositor_interface.name) {
    c.subcompositor = bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
  } else if (i == wl_shm_interface.name) {
    c.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (i == xdg_wm_base_interface.name) {
    c.wm_base = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(c.wm_base, &kWmBaseListener, &c);
  } else if (i == zxdg_decoration_manager_v1_interface.name) {
    c.decorations = bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (i == zwp_pointer_constraints_v1_interface.name) {
    c.constraints = bind<zwp_pointer_constraints_v1>(
        registry, name, &zwp_pointer_constraints_v1_interface, version, 1);
  } else if (i == zwp_relative_pointer_manager_v1_interface.name) {
    c.relative_manager = bind<zwp_relative_pointer_manager_v1>(
        registry, name, &zwp_relative_pointer_manager_v1_interface, version, 1);
  } else if (i == wl_seat_interface.name) {
    add_seat(c, bind<wl_seat>(registry, name, &wl_seat_interface, version, 5), name);
  } else if (i == wl_output_interface.name) {
    auto o = std::make_unique<Output>();
    o->name = name;
    o->output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
    // The listener data is the heap Output, which stays at the same address after the unique_ptr
    // moves into the vector.
    wl_output_add_listener(o->output, &kOutputListener, o.get());
    c.outputs.push_back(std::move(o));
  }
}

// Every removed global is offered to remove_seat, which does nothing when no seat has that name,
// and then to the outputs. Removal of the other globals is not handled.
void global_removed(void* data, wl_registry*, uint32_t name) {
  auto& c = *static_cast<Conn*>(data);
  remove_seat(c, name);
  auto& outs = c.outputs;
  for (auto it = outs.begin(); it != outs.end(); ++it) {
    if ((*it)->name == name) {
      wl_output_destroy((*it)->output);
      // Erasing invalidates the iterator, so the loop must stop here.
      outs.erase(it);
      break;
    }
  }
}

const wl_registry_listener kRegistryListener = {global_added, global_removed};

}  // namespace

bool connect_display(Conn& c, std::string& error) {
  c.display = wl_display_connect(nullptr);
  if (c.display == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    error = std::string("cannot connect to the Wayland compositor ") +
            (name && *name ? name : "(WAYLAND_DISPLAY is not set)");
    return false;
  }
  c.registry = wl_display_get_registry(c.display);
  wl_registry_add_listener(c.registry, &kRegistryListener, &c);
  // The globals, then what binding them brought (output modes, seat
  // capabilities).
  if (wl_display_roundtrip(c.display) < 0 || wl_display_roundtrip(c.display) < 0) {
    // Either roundtrip can fail, and both mean the socket is unusable.
    error = "the Wayland compositor closed the connection";
    return false;
  }
  // These four are required. The decoration, constraint and relative-pointer managers may stay
  // null, and their users check for that.
  if (c.compositor == nullptr || c.wm_base == nullptr || c.shm == nullptr ||
      c.subcompositor == nullptr) {
    error = "the Wayland compositor lacks wl_compositor, wl_subcompositor, wl_shm or xdg_wm_base";
    return false;
  }
  c.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // Non-blocking, so reading it when no repeat is due fails at once. If creation fails the fd is
  // -1 and key repeat stays off.
  c.repeat_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  return true;
}

// Never returns. _exit skips stdio's flush at exit, hence the explicit fflush. A zero protocol
// error is reported as EPIPE.
void connection_lost(Conn& c) {
  const int code = c.display ? wl_display_get_error(c.display) : 0;
  std::fprintf(stderr, "velmora: the connection to the Wayland compositor was lost (%s)\n",
               std::strerror(code ? code : EPIPE));
  std::fflush(stderr);
  _exit(1);
}

// Each successful prepare_read must be matched by exactly one read_events or cancel_read. The poll
// with a zero timeout only reads what has already arrived, and the final dispatch handles it.
void dispatch_pending(Conn& c) {
  if (wl_display_dispatch_pending(c.display) < 0) connection_lost(c);
  // Read what the socket holds without waiting: prepare_read fails while
  // events are queued, which are dispatched first.
  while (wl_display_prepare_read(c.display) != 0)
    if (wl_display_dispatch_pending(c.display) < 0) connection_lost(c);
  // EAGAIN means the socket buffer is full; the rest goes out on a later flush.
  if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(c.display);
    connection_lost(c);
  }
  pollfd fd{wl_display_get_fd(c.display), POLLIN, 0};
  if (poll(&fd, 1, 0) > 0) {
    if (wl_display_read_events(c.display) < 0) connection_lost(c);
  } else {
    wl_display_cancel_read(c.display);
  }
  if (wl_display_dispatch_pending(c.display) < 0) connection_lost(c);
  uint64_t expirations = 0;
  // A late pump catches up on at most 10 repeats: 15 expirations still give 10 key messages.
  if (c.repeat_fd >= 0 && read(c.repeat_fd, &expirations, sizeof expirations) > 0)
    for (uint64_t i = 0; i < std::min<uint64_t>(expirations, 10); ++i) repeat_key(c);
  release_stale_lock(c);
}

// Blocks until Wayland or repeat-timer input arrives or the timeout passes (a negative timeout
// waits forever). It reads but does not dispatch, so callers follow it with dispatch_pending.
void wait_events(Conn& c, int timeout_ms) {
  if (wl_display_prepare_read(c.display) != 0) {
    if (wl_display_dispatch_pending(c.display) < 0) connection_lost(c);
    return;  // events were waiting: nothing to wait for
  }
  if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(c.display);
    connection_lost(c);
  }
  pollfd fds[2] = {{wl_display_get_fd(c.display), POLLIN, 0}, {c.repeat_fd, POLLIN, 0}};
  poll(fds, c.repeat_fd >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
  // A hang-up or error goes to read_events too, so a dead socket fails there instead of being
  // waited on again.
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    if (wl_display_read_events(c.display) < 0) connection_lost(c);
  } else {
    wl_display_cancel_read(c.display);
  }
}

// Returns nullptr for a surface not in the map, or one whose window no longer exists.
Window* window_of(Conn& c, wl_surface* surface) {
  auto it = c.windows.find(surface);
  return it == c.windows.end() ? nullptr : find_window(it->second);
}

Native* native_of(Window& w) { return static_cast<Native*>(w.native); }

// Follows parents up to the first window that is not a child. Returns nullptr if a parent in the
// chain cannot be found.
Window* top_level_of(Window& w) {
  Window* at = &w;
  while (at != nullptr && at->is_child()) at = find_window(at->parent);
  return at;
}

}  // namespace vlmr::wl
