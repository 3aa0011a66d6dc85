#include "desktop/QuitSignals.h"

#include <csignal>

namespace qv::desktop {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void onQuitSignal(int number) {
  // The first signal asks the frame loop to quit; the user who presses Ctrl-C again does not
  // want to wait for it.
  if (received != 0) {
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  received = number;
}

}  // namespace

void QuitSignals::install() {
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal sends SIGHUP: the session is over, but a recording still has to end as
  // a whole file that is listed, as for any other quit.
  sigaction(SIGHUP, &action, nullptr);
  // A write past the file size limit then fails with EFBIG, which the recorder handles like a
  // full disk (the file ends valid), instead of the signal ending the app there and then.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool QuitSignals::requested() { return received != 0; }

int QuitSignals::signal() { return received; }

}  // namespace qv::desktop
