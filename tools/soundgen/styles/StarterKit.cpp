#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

std::vector<Style> allStyles() {
  return {makeHouse(), makeTechno(), makeDrumAndBass(), makeTrap(), makeFutureBass(), makeLofi()};
}

// The start folder holds 24 loops in one group, so it is a mixed kit: beats, basses, leads,
// pads, fx, percussion and voices taken from the styles and played again at 120 BPM in
// G minor over i-VI-III-VII. Any two of them still fit together.
Style makeStarterKit() {
  const std::vector<Style> styles = allStyles();
  Style kit;
  kit.name = "Starter";
  kit.folder = "78Preset";
  kit.ind = 78;
  kit.bpm = 120;
  kit.key = {7, Mode::Minor};
  kit.progression = {0, 5, 2, 6};
  struct Pick {
    int style;
    int group;
    int index;
  };
  const Pick picks[] = {
      {0, Beat, 0}, {1, Beat, 1}, {0, Beat, 3}, {1, Beat, 4}, {0, Bass, 0}, {1, Bass, 1},
      {0, Bass, 3}, {4, Bass, 2}, {0, Lead, 1}, {4, Lead, 0}, {5, Lead, 4}, {1, Lead, 3},
      {0, Pad, 0},  {4, Pad, 1},  {5, Pad, 3},  {0, Fx, 0},   {1, Fx, 3},   {2, Fx, 4},
      {0, Perc, 0}, {1, Perc, 1}, {5, Perc, 4}, {0, Vox, 0},  {4, Vox, 1},  {1, Vox, 2},
  };
  for (const Pick& p : picks) {
    kit.loops[Beat].push_back(styles[static_cast<size_t>(p.style)]
                                  .loops[static_cast<size_t>(p.group)][static_cast<size_t>(p.index)]);
    kit.levelAs.push_back(p.group);
  }
  kit.shots = styles[0].shots;
  return kit;
}

}  // namespace qv::soundgen
