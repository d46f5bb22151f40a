#pragma once
// The signals that end a program from outside: SIGTERM (the session or the
// system shutting down, `kill`), SIGHUP (the terminal it was started from
// closed) and SIGINT (Ctrl+C in that terminal). Left to their default they
// end the window at once, and the edits typed since the recovery copy was
// last written go with it. Nor does Qt end the window by an event when its
// display goes: it calls exit().
#include <QObject>
#include <functional>

namespace velmora {

// From now on, when one of them arrives, `last` runs on the event loop of
// `context`'s thread, and then the program ends by that signal as it would
// have. A signal the program was started ignoring (`nohup`) stays ignored.
// Nothing on Windows, which ends a window with messages of its own.
void runBeforeTerminationSignals(QObject* context, std::function<void()> last);

// Qt calls exit(1) when its connection to the X server breaks: the server
// ended or crashed, the ssh connection carrying it dropped, or the client
// was cut off with xkill. No event and no signal tell the window, only
// exit's handlers run. While one of these lives, such an exit runs `last`
// first; ending it (the program ending as usual) disarms it.
class BeforeUnexpectedExit {
 public:
  explicit BeforeUnexpectedExit(std::function<void()> last);
  ~BeforeUnexpectedExit();
  BeforeUnexpectedExit(const BeforeUnexpectedExit&) = delete;
  BeforeUnexpectedExit& operator=(const BeforeUnexpectedExit&) = delete;
};

}  // namespace velmora
