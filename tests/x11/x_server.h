// An Xvfb server of our own for the X11 tests: started on a display number
// it picks itself (-displayfd), stopped when the object goes, by the process
// that started it (a forked child ending runs the destructor too).
#pragma once

#include <sys/types.h>

#include <string>

namespace vlmr_x11_test {

class XServer {
 public:
  XServer() = default;
  ~XServer() { stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts `Xvfb -screen 0 WIDTHxHEIGHTx24` and waits until it accepts
  // connections. False (with why) when Xvfb is missing or does not start.
  bool start(int width, int height, std::string& error);
  void stop();
  bool running() const { return pid_ > 0; }
  // ":N"
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  pid_t owner_ = -1;  // the process that started the server
  std::string display_;
};

}  // namespace vlmr_x11_test
