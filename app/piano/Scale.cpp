#include "app/piano/Scale.h"

#include <cctype>

namespace qv::app::piano {

std::optional<Scale> parseScale(const std::string& key) {
  std::string text;
  for (char c : key) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return std::nullopt;
  static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char letter = text[i];
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int root = kLetters[letter - 'a'];
  ++i;
  // An accidental right after the letter: '#' sharp, 'b' flat (the letter b with a space
  // after it is the note B, already read).
  if (i < text.size() && text[i] == '#') {
    ++root;
    ++i;
  } else if (i < text.size() && text[i] == 'b') {
    --root;
    ++i;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string mode = text.substr(i);
  bool minor;
  if (mode.empty() || mode == "major" || mode == "maj") {
    minor = false;
  } else if (mode == "minor" || mode == "min" || mode == "m") {
    minor = true;
  } else {
    return std::nullopt;
  }
  Scale s;
  s.root = (root + 12) % 12;
  static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
  for (int step : minor ? kMinor : kMajor) s.notes[static_cast<size_t>((s.root + step) % 12)] = true;
  return s;
}

std::string noteName(int midi) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  const int pc = ((midi % 12) + 12) % 12;
  const int octave = (midi - pc) / 12 - 1;
  return std::string(kNames[pc]) + std::to_string(octave);
}

}  // namespace qv::app::piano
