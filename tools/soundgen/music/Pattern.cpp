/*
 * Turns the text notation of rhythms and note tokens into timed hits and per-bar token lists.
 * parsePattern splits the text into bars, repeats them to fill the loop, and gives each step
 * character a time, length and velocity. Each hit also records its bar and onset number, which is
 * what links it to a token from parseTokens. Nothing is kept between calls.
 */
#include "tools/soundgen/music/Pattern.h"

#include <cmath>
#include <sstream>

namespace qv::soundgen {

namespace {

// Starts with one bar, so the result is never empty and parsePattern can take a remainder by its
// size. An empty bar stays in the list and plays as silence.
std::vector<std::string> splitBars(const std::string& s) {
  std::vector<std::string> bars(1);
  for (char c : s) {
    if (c == '|') {
      bars.emplace_back();
    } else if (c != ' ') {
      bars.back() += c;
    }
  }
  return bars;
}

// Zero means no hit. Unknown characters also give zero, so they act as rests but still take up a
// step.
float velocityOf(char c) {
  switch (c) {
    case 'X':
      return 1.15f;
    case 'x':
      return 1.0f;
    case 'o':
      return 0.7f;
    case 'g':
      return 0.42f;
    case 'r':
      return 0.75f;
    case 't':
      return 0.7f;
    default:
      return 0.0f;
  }
}

// Swing delays the off-beat sixteenths; applied only to hits that sit on that grid.
double swung(double beat, double swing) {
  if (swing <= 0.0) {
    return beat;
  }
  const double sixteenth = beat * 4.0;
  const double nearest = std::round(sixteenth);
  // The tolerance absorbs rounding in the step times. With swing 0.2, a hit at beat 0.25 moves to
  // 0.30. Twelve-step bars never swing, since their steps meet the sixteenth grid only on whole
  // beats.
  if (std::fabs(sixteenth - nearest) < 1e-6 && static_cast<long>(nearest) % 2 != 0) {
    return beat + swing * 0.25;
  }
  return beat;
}

}  // namespace

std::vector<Hit> parsePattern(const std::string& pattern, int bars, double swing) {
  std::vector<Hit> hits;
  const std::vector<std::string> source = splitBars(pattern);
  for (int bar = 0; bar < bars; ++bar) {
    const std::string& steps = source[static_cast<size_t>(bar) % source.size()];
    if (steps.empty()) {
      continue;
    }
    const double stepBeats = 4.0 / static_cast<double>(steps.size());
    int onset = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      const char c = steps[i];
      const double at = bar * 4.0 + static_cast<double>(i) * stepBeats;
      if (c == '-') {
        // A hold at the start of a bar has no hit of that bar to extend, so notes do not tie
        // across the bar line.
        if (!hits.empty() && hits.back().bar == bar) {
          hits.back().lengthBeats += stepBeats;
        }
        continue;
      }
      const float v = velocityOf(c);
      if (v <= 0.0f) {
        continue;
      }
      const int rolls = c == 'r' ? 2 : (c == 't' ? 3 : 1);
      for (int k = 0; k < rolls; ++k) {
        Hit h;
        // Swing is worked out once from the step's start, so a roll moves as a unit. An 'r' on a
        // sixteenth grid gives two hits 0.125 beat apart, at velocities 0.75 and 0.6.
        h.beat = swung(at, swing) + k * stepBeats / rolls;
        h.lengthBeats = stepBeats / rolls;
        h.velocity = v * (k == 0 ? 1.0f : 0.8f);
        h.bar = bar;
        h.indexInBar = onset;
        hits.push_back(h);
      }
      // Counted once per step character, so all hits of a roll share one note token.
      ++onset;
    }
  }
  return hits;
}

std::vector<std::vector<std::string>> parseTokens(const std::string& notes) {
  std::vector<std::vector<std::string>> out(1);
  std::string current;
  auto flush = [&] {
    if (!current.empty()) {
      out.back().push_back(current);
      current.clear();
    }
  };
  for (char c : notes) {
    if (c == '|') {
      flush();
      out.emplace_back();
    } else if (c == ' ') {
      flush();
    } else {
      current += c;
    }
  }
  // The last token has no space or bar line after it, so it must be stored here.
  flush();
  return out;
}

}  // namespace qv::soundgen
