#pragma once
// Pattern: the step-grid notation the styles write their rhythms in, parsed to timed hits.
//   one string per bar, bars separated by '|'; fewer bars than the loop repeat in turn;
//   the number of step characters in a bar sets the grid (16 = sixteenths, 12 = triplets);
//   'X' accent, 'x' normal, 'o' soft, 'g' ghost, 'r' a two-hit roll, 't' a three-hit roll,
//   '-' holds the previous note one more step, '.' is a rest, spaces are ignored.
// Pure functions, any thread.

#include <string>
#include <vector>

namespace qv::soundgen {

struct Hit {
  double beat = 0.0;         // quarter notes from the loop start
  double lengthBeats = 0.0;  // held length (tonal lines)
  float velocity = 1.0f;
  int bar = 0;
  int indexInBar = 0;  // onset number inside its bar (for note tokens)
};

std::vector<Hit> parsePattern(const std::string& pattern, int bars, double swing = 0.0);

// Splits "0 2 1 | 0 4" into per-bar token lists; fewer bars repeat in turn.
std::vector<std::vector<std::string>> parseTokens(const std::string& notes);

}  // namespace qv::soundgen
