// Runs a command and prints, in milliseconds from the fork, the moment its
// first frame was presented and the moment it exited, then its peak resident
// memory in kilobytes, then the CPU milliseconds its presenting thread had
// used by its first frame (the start-up's own work, which a busy machine does
// not stretch the way it stretches the wall clock):
//   run_measure COMMAND [ARGS...]
//     ->   "<first_frame_ms> <wall_ms> <peak_kb> <first_frame_thread_cpu_ms>"
// The child gets the write end of a pipe in VELMORA_FIRST_FRAME_FD and writes
// one line to it after its first presented frame ("F <cpu ms>"); "-" stands
// for the first frame and its CPU time when it never wrote. The command's own
// output goes to /dev/null; the exit status is passed on.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_measure COMMAND [ARGS...]\n");
    return 2;
  }
  int mark[2];
  if (pipe(mark) != 0) return 2;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    close(mark[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    setenv("VELMORA_FIRST_FRAME_FD", std::to_string(mark[1]).c_str(), 1);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  close(mark[1]);
  auto since_start = [&start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  // The read returns with the byte, or with nothing once the child has exited
  // (every write end is closed).
  char line[64] = {};
  ssize_t got;
  do {
    got = read(mark[0], line, sizeof line - 1);
  } while (got < 0);
  const double first_ms = since_start();
  close(mark[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  const double ms = since_start();
  double cpu_ms = 0;
  if (got > 0 && std::sscanf(line, "F %lf", &cpu_ms) == 1) {
    std::printf("%.2f %.2f %ld %.2f\n", first_ms, ms, usage.ru_maxrss, cpu_ms);
  } else {
    std::printf("- %.2f %ld -\n", ms, usage.ru_maxrss);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
