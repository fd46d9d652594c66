/*
 * Starts child processes for end-to-end tests and gathers their stdout, stderr and exit status
 * under a deadline. run_child and run_forked both hand a closure to fork_and_collect: the first
 * sets the environment and folder and then execs a program, while the second runs a function in
 * the forked copy. fork_and_collect reads both pipes with poll until they close, then waits for
 * the exit status, killing the child if the deadline passes in either phase.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace vlmr_test {

namespace {

// Forks a child whose stdout and stderr come back through pipes; the child
// runs `in_child`, which must not return. The parent collects the output
// until both pipes close or the time is up (then the child is killed).
ChildResult fork_and_collect(const std::function<void()>& in_child, int timeout_seconds) {
  ChildResult result;
  int out_pipe[2], err_pipe[2];
  // On a failed pipe or fork the result keeps exit_code -1 with timed_out false and empty output.
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // The write ends become fds 1 and 2 and every original pipe descriptor is closed, so the
    // child's stdout and stderr are the only writers; stdin reads /dev/null.
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    in_child();
    // Reached only if in_child returns; _exit skips the atexit handlers and stdio buffers copied
    // from the parent.
    _exit(127);
  }
  // The parent must drop its write ends, or read would never return 0 and the loop would run to
  // the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  char buf[65536];
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // A poll time-out or error, such as an interrupting signal, just loops to recompute the time
    // left.
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP counts too, so a closed pipe is read once more, returns 0 and is retired.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  // The pipes close when the child ends; it may still be on its way out
  // (exit handlers run after the last write), so it gets the rest of the time.
  int status = 0;
  // Checks every 10 ms without blocking, against the same deadline as the reading.
  while (!result.timed_out && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    usleep(10000);
  }
  // After SIGKILL a blocking waitpid reaps the child; exit_code stays -1, as it does for a child
  // ended by a signal.
  if (result.timed_out) waitpid(pid, &status, 0);
  if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace

ChildResult run_child(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::string& cwd, int timeout_seconds) {
  return fork_and_collect(
      [&] {
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        // A failed chdir ends the child with 126, unlike a failed exec's 127.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does no PATH search, so argv[0] must be a path to the program.
        execv(args[0], args.data());
        _exit(127);
      },
      timeout_seconds);
}

ChildResult run_forked(const std::function<void()>& body, int timeout_seconds) {
  return fork_and_collect(
      [&] {
        body();
        _exit(kBodyReturned);
      },
      timeout_seconds);
}

void limit_address_space(size_t headroom) {
  size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  rlimit lim{};
  // statm's first field is the total mapped size in pages: 50000 pages of 4096 bytes plus 1 MiB
  // headroom gives a limit of 205,848,576 bytes. Both soft and hard limits are set, so an
  // unprivileged process cannot raise it again.
  lim.rlim_cur = lim.rlim_max = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + headroom;
  setrlimit(RLIMIT_AS, &lim);
}

std::string make_temp_dir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp replaces the six X's with unique characters and creates the folder; on failure the
  // empty string is returned, which ScratchDir reports.
  std::string templ = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace vlmr_test
