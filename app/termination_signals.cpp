#include "app/termination_signals.h"

#include <cstdlib>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#endif

namespace velmora {

#ifndef _WIN32
namespace {

// A handler may do next to nothing: it writes the signal's number into a
// pipe, which the event loop reads.
int pipeEnds[2] = {-1, -1};

void passOn(int signal) {
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
  errno = saved;
}

}  // namespace
#endif

void runBeforeTerminationSignals(QObject* context, std::function<void()> last) {
#ifdef _WIN32
  (void)context;
  (void)last;
#else
  if (pipeEnds[0] != -1 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [last = std::move(last)] {
    unsigned char number = 0;
    if (::read(pipeEnds[0], &number, 1) != 1) return;
    last();
    std::signal(number, SIG_DFL);
    std::raise(number);
  });
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = passOn;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    ::sigaction(signal, &handler, nullptr);
  }
#endif
}

namespace {

// What an unexpected exit runs, while a guard lives.
std::function<void()>& armedLast() {
  static std::function<void()> last;
  return last;
}

void runArmedLast() {
  // Taken out first: what it runs may itself end in exit().
  const std::function<void()> last = std::exchange(armedLast(), nullptr);
  if (last) last();
}

}  // namespace

BeforeUnexpectedExit::BeforeUnexpectedExit(std::function<void()> last) {
  static const bool registered = std::atexit(runArmedLast) == 0;
  if (registered) armedLast() = std::move(last);
}

BeforeUnexpectedExit::~BeforeUnexpectedExit() { armedLast() = nullptr; }

}  // namespace velmora
