#pragma once
// Instruments: the library's named sounds, as SynthPatch, VocalPatch and drum-kit settings.
// Styles start from these and adjust a few values. Pure functions, any thread.

#include "tools/soundgen/dsp/DrumSynth.h"
#include "tools/soundgen/dsp/FormantVoice.h"
#include "tools/soundgen/dsp/SynthPatch.h"

namespace qv::soundgen {

// Every drum and percussion voice a style can use.
struct Kit {
  DrumSound kick, snare, clap, hat, openHat, ride, crash, rim, tom, conga, shaker, tambourine, cowbell, snap,
      clave, zap, vinyl;
};
Kit standardKit();

namespace bass {
SynthPatch sub();     // pure low sine with a touch of triangle
SynthPatch acid();    // resonant saw with a snappy filter envelope and glide
SynthPatch reese();   // two detuned saws, dark and wide
SynthPatch pluck();   // short square-saw pluck
SynthPatch b808();    // long tuned sub with a pitch dip and grit
SynthPatch wobble();  // saw and square for the wobble filter
SynthPatch fm();      // punchy two-operator bass
SynthPatch warm();    // round low-passed saw with sub (lo-fi, house)
SynthPatch organ();   // the classic house organ bass
}  // namespace bass

namespace lead {
SynthPatch supersaw();  // seven detuned saws
SynthPatch pluck();     // bright saw pluck
SynthPatch square();    // hollow pulse lead with vibrato
SynthPatch bell();      // FM bell
SynthPatch epiano();    // FM electric piano
SynthPatch organ();     // percussive drawbar organ
SynthPatch stab();      // short chord stab (house piano-ish)
SynthPatch acidLead();  // squelchy resonant lead
SynthPatch flute();     // breathy sine lead
SynthPatch brass();     // saw brass with a swell
}  // namespace lead

namespace pad {
SynthPatch warm();     // detuned saws, low-passed, slow
SynthPatch strings();  // PWM and saws, slow attack
SynthPatch glass();    // FM shimmer
SynthPatch dark();     // low, filtered, slow-moving
SynthPatch airy();     // noise-tinted high pad
SynthPatch keys();     // soft electric-piano chords
}  // namespace pad

namespace voice {
VocalPatch choir();    // sustained ensemble
VocalPatch chop();     // short bright syllables
VocalPatch shout();    // "hey!" shouts
VocalPatch whisper();  // breathy noise voice
VocalPatch chant();    // low male chant
VocalPatch solo();     // single expressive voice
}  // namespace voice

}  // namespace qv::soundgen
