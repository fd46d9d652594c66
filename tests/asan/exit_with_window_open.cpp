// A program that ends the way many do: its window open, its OpenGL context
// current, a few frames presented, nothing deleted. Built with LeakSanitizer;
// the headless test runs it and expects no leak report and a prompt exit.
//   exit_with_window_open [FRAMES]
#include "gl_window.h"

#include <cstdio>
#include <cstdlib>

namespace {

LRESULT plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Never deleted: the program returns with its window and context alive.
vlmr_test::GlWindow* window = nullptr;

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3;
  window = new vlmr_test::GlWindow(plain_proc, 320, 240);
  if (!window->ok()) {
    std::fprintf(stderr, "no OpenGL window\n");
    return 1;
  }
  for (int i = 0; i < frames; ++i) {
    glClearColor(0.2f, 0.4f, float(i % 2), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(window->dc);
  }
  std::printf("presented %d frames\n", frames);
  return 0;
}
