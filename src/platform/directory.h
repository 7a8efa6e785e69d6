// Whether a directory the operator named is there to read files in.
#pragma once

#include "platform/text.h"

namespace platform {

// Why path is not a directory: the system's reason when it cannot be
// looked at (it does not exist, a directory on the way may not be
// searched), or "Not a directory". For a run as root also when it is
// reached through a symbolic link in or below a directory another user may
// write (as for a bulletin's directory). Empty when it is one.
Message directoryProblem(const char* path);

}  // namespace platform
