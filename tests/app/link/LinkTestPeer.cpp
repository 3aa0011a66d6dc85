// A Link peer for the tests: another app in the session, built on the same library. It joins
// at the tempo given as its first argument and answers one line per command on stdin:
//   peers               -> "peers N"
//   tempo BPM           -> sets the session's tempo; "ok"
//   state               -> "state TEMPO"
//   bar MICROS          -> "bar T": the host time of this peer's bar line (4 beats) nearest to
//                          MICROS on Link's clock, which every process on the machine shares
//   now                 -> "now MICROS"
//   sync 1|0            -> start/stop sync on or off; "ok"
//   playing 1|0         -> starts or stops the session's transport now; "ok"
//   playing?            -> "playing 1|0"
//   shift BEATS         -> moves the session's beats on by BEATS now (forceBeatAtTime), as a
//                          peer bridging another clock would; "ok"
//   quit
#include <ableton/Link.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  const double bpm = argc > 1 ? std::atof(argv[1]) : 120.0;
  ableton::Link link(bpm > 0 ? bpm : 120.0);
  link.enable(true);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::ostringstream out;
    if (verb == "peers") {
      out << "peers " << link.numPeers();
    } else if (verb == "tempo") {
      double t = 0;
      in >> t;
      auto state = link.captureAppSessionState();
      state.setTempo(t, link.clock().micros());
      link.commitAppSessionState(state);
      out << "ok";
    } else if (verb == "state") {
      out.precision(17);
      out << "state " << link.captureAppSessionState().tempo();
    } else if (verb == "bar") {
      long long at = 0;
      in >> at;
      const auto state = link.captureAppSessionState();
      const double beat = state.beatAtTime(std::chrono::microseconds(at), 4);
      const double line = std::round(beat / 4) * 4;
      out << "bar " << state.timeAtBeat(line, 4).count();
    } else if (verb == "now") {
      out << "now " << link.clock().micros().count();
    } else if (verb == "sync") {
      int on = 0;
      in >> on;
      link.enableStartStopSync(on != 0);
      out << "ok";
    } else if (verb == "playing") {
      int on = 0;
      in >> on;
      auto state = link.captureAppSessionState();
      state.setIsPlaying(on != 0, link.clock().micros());
      link.commitAppSessionState(state);
      out << "ok";
    } else if (verb == "playing?") {
      out << "playing " << (link.captureAppSessionState().isPlaying() ? 1 : 0);
    } else if (verb == "shift") {
      double beats = 0;
      in >> beats;
      auto state = link.captureAppSessionState();
      const auto now = link.clock().micros();
      state.forceBeatAtTime(state.beatAtTime(now, 4) + beats, now, 4);
      link.commitAppSessionState(state);
      out << "ok";
    } else if (verb == "quit") {
      break;
    } else {
      out << "error unknown command " << verb;
    }
    std::cout << out.str() << std::endl;
  }
  link.enable(false);
  return 0;
}
