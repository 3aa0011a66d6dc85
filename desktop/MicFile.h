// --mic-file FILE.wav: a sound file as the microphone, for demos and tests on a machine without
// one. The file is decoded once, mixed to mono and brought to 44.1 kHz (the rate the takes
// record at), and becomes the microphone's only device ("Test input"); a frame stage feeds it
// in real time (in the frame clock's time, so an offline render feeds it in its own time), from
// its start again when it ends. Main thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qv {
class AudioEngine;
class Runtime;
}  // namespace qv

namespace qv::desktop {

// The file's samples as mono at `rate`; empty with `error` set when it cannot be read.
std::vector<float> monoSamples(const std::filesystem::path& file, int rate, std::string& error);

// False (and the reason logged) when the file cannot be read or holds no sound.
bool feedMicrophoneFrom(const std::filesystem::path& file, AudioEngine& audio, Runtime& runtime);

}  // namespace qv::desktop
