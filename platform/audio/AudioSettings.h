// The output format of the audio engine: sample rate, block size and channel count.
// Fixed when the engine is made; any thread may read a copy (the recorder sizes its scratch
// buffers from it before the first frame).
#pragma once

namespace qv {

struct AudioSettings {
  int sampleRate = 44100;  // Hz
  int blockFrames = 256;   // frames per rendered block (the unit of command application)
  int channels = 2;        // the mix is always stereo interleaved float

  double blockSeconds() const { return double(blockFrames) / double(sampleRate); }
};

// Which backend drives the engine. Auto tries SDL and falls back to Null; a JACK device is
// opened by the caller (it decides the rate) and handed to the engine.
enum class AudioDeviceKind { Auto, Sdl, Null, Offline, Jack };

const char* audioDeviceKindName(AudioDeviceKind kind);

}  // namespace qv
