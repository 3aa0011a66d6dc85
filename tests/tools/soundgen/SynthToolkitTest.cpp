// The synthesizer toolkit itself: band-limited oscillators do not alias, chords stay in key,
// and a loop's tail lands at its start.

#include "tools/soundgen/dsp/Oscillator.h"
#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/music/Pattern.h"
#include "tools/soundgen/music/Theory.h"

#include <gtest/gtest.h>
#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::soundgen {
namespace {

// Power outside the harmonics of `hz` (aliases fold back between them) against the power
// of the fundamental, in dB.
double aliasingDb(Wave wave, double hz) {
  const int n = 1 << 16;
  Oscillator osc(wave);
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) {
    x[static_cast<size_t>(i)] = osc.next(hz) * static_cast<float>(0.5 - 0.5 * std::cos(2 * M_PI * i / n));
  }
  kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  std::vector<kiss_fft_cpx> bins(n / 2 + 1);
  kiss_fftr(cfg, x.data(), bins.data());
  kiss_fftr_free(cfg);
  double fundamental = 0.0, alias = 0.0;
  for (size_t k = 1; k < bins.size(); ++k) {
    const double f = static_cast<double>(k) * kSampleRate / n;
    const double p = static_cast<double>(bins[k].r) * bins[k].r + static_cast<double>(bins[k].i) * bins[k].i;
    const double harmonic = f / hz;
    const bool onHarmonic = std::fabs(harmonic - std::round(harmonic)) * hz < 12.0;
    if (onHarmonic && std::round(harmonic) == 1.0) {
      fundamental += p;
    } else if (!onHarmonic && f < 16000.0) {
      alias += p;  // what lands in the audible band between the harmonics
    }
  }
  return 10.0 * std::log10(alias / fundamental);
}

TEST(SynthToolkit, BandLimitedOscillatorsKeepAliasesFarBelowTheFundamental) {
  // A naive sawtooth measures -19, -13 and -9 dB at these pitches; polyBLEP buys about 20 dB.
  struct Case {
    double hz;
    double limitDb;
  };
  for (const Case c : {Case{440.0, -38.0}, Case{1760.0, -31.0}, Case{3520.0, -27.0}}) {
    EXPECT_LT(aliasingDb(Wave::Saw, c.hz), c.limitDb) << "saw at " << c.hz;
    EXPECT_LT(aliasingDb(Wave::Square, c.hz), c.limitDb) << "square at " << c.hz;
  }
}

TEST(SynthToolkit, DiatonicChordsHaveTheExpectedTones) {
  struct Case {
    Key key;
    int degree;
    const char* name;
    std::array<int, 4> tones;
  };
  const Case cases[] = {
      {{9, Mode::Minor}, 0, "Am7", {0, 3, 7, 10}}, {{9, Mode::Minor}, 5, "Fmaj7", {0, 4, 7, 11}},
      {{9, Mode::Minor}, 6, "G7", {0, 4, 7, 10}},  {{3, Mode::Major}, 1, "Fm7", {0, 3, 7, 10}},
      {{5, Mode::Major}, 4, "C7", {0, 4, 7, 10}},  {{5, Mode::Minor}, 5, "Dbmaj7", {0, 4, 7, 11}},
  };
  for (const Case& c : cases) {
    const Chord chord = diatonicChord(c.key, c.degree);
    EXPECT_EQ(chord.name(), c.name);
    EXPECT_EQ(chord.tones, c.tones) << c.name;
    const auto& steps = scaleSteps(c.key.mode);
    for (int t : chord.tones) {
      const int pc = ((chord.rootPc + t) % 12 - c.key.tonic + 12) % 12;
      EXPECT_NE(std::find(steps.begin(), steps.end(), pc), steps.end())
          << c.name << " has a tone outside " << c.key.name();
    }
  }
}

TEST(SynthToolkit, NoteTokensResolveAgainstTheBarsChord) {
  const Key aMinor{9, Mode::Minor};
  const Chord f = diatonicChord(aMinor, 5);   // F A C E
  const int root = placeAbove(f.rootPc, 48);  // F3 = 53
  EXPECT_EQ(root, 53);
  EXPECT_EQ(resolveToken("0", f, aMinor, root), 53);
  EXPECT_EQ(resolveToken("1", f, aMinor, root), 57);    // A
  EXPECT_EQ(resolveToken("2", f, aMinor, root), 60);    // C
  EXPECT_EQ(resolveToken("3", f, aMinor, root), 65);    // F an octave up
  EXPECT_EQ(resolveToken("-1", f, aMinor, root), 48);   // C below
  EXPECT_EQ(resolveToken("7", f, aMinor, root), 64);    // E
  EXPECT_EQ(resolveToken("s1", f, aMinor, root), 55);   // G, the next scale step
  EXPECT_EQ(resolveToken("s-1", f, aMinor, root), 52);  // E below
}

TEST(SynthToolkit, PatternsRepeatShortBarsAndHoldNotes) {
  const auto hits = parsePattern("x-..o...|x...", 4);
  ASSERT_EQ(hits.size(), 6u);  // bars 1 and 3 have two onsets, bars 2 and 4 one
  EXPECT_DOUBLE_EQ(hits[0].beat, 0.0);
  EXPECT_DOUBLE_EQ(hits[0].lengthBeats, 1.0);  // two steps of a half beat
  EXPECT_DOUBLE_EQ(hits[1].beat, 2.0);
  EXPECT_FLOAT_EQ(hits[1].velocity, 0.7f);
  EXPECT_DOUBLE_EQ(hits[2].beat, 4.0);
  EXPECT_DOUBLE_EQ(hits[3].beat, 8.0);
  EXPECT_DOUBLE_EQ(hits[5].beat, 12.0);
}

TEST(SynthToolkit, WrappedMixLandsTheTailAtTheLoopStart) {
  StereoBuffer loop(100);
  StereoBuffer note(30);
  std::fill(note.left.begin(), note.left.end(), 1.0f);
  loop.mix(note, 90, 1.0f, true);
  EXPECT_FLOAT_EQ(loop.left[95], 1.0f);
  EXPECT_FLOAT_EQ(loop.left[5], 1.0f);  // the tail wrapped round
  EXPECT_FLOAT_EQ(loop.left[19], 1.0f);
  EXPECT_FLOAT_EQ(loop.left[20], 0.0f);
  EXPECT_FLOAT_EQ(loop.left[50], 0.0f);
}

}  // namespace
}  // namespace qv::soundgen
