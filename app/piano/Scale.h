// Musical names for the piano: a key such as "A minor" or "F# major" as its seven pitch
// classes, and note names in the convention MIDI note 60 = C4. Pure functions, any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace qv::app::piano {

struct Scale {
  int root = 0;                 // pitch class 0..11, C = 0
  std::array<bool, 12> notes{};  // pitch classes in the scale

  bool contains(int midi) const { return notes[static_cast<size_t>(((midi % 12) + 12) % 12)]; }
  bool isRoot(int midi) const { return ((midi % 12) + 12) % 12 == root; }
};

// "C major", "A minor", "Eb major", "F# minor" (any case; "min"/"maj", "m" and a missing mode
// too); nothing for text that names no key.
std::optional<Scale> parseScale(const std::string& key);

// "C4" for 60, "C#4" for 61, "C-1" for 0.
std::string noteName(int midi);

}  // namespace qv::app::piano
