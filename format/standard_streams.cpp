#include "format/standard_streams.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace velmora {

void keepStandardStreamsTaken() {
#ifndef _WIN32
  // In order: open takes the lowest free number, which is the one closed.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int taken = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (taken != fd && taken != -1) ::close(taken);
  }
#endif
}

}  // namespace velmora
