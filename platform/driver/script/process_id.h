// The id of the running process. The driver's exit handlers act only in the
// process that presented the frames: a forked child (a death test in the
// fast style does this) inherits their state but not the GL driver's threads,
// and must neither read frames back nor write the parent's reports.
#pragma once

#include "vlmr_platform.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vlmr::drive {

inline unsigned long this_process_id() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

}  // namespace vlmr::drive
