// The output tap: an object that receives every block of the final mix. Register it with
// AudioEngine::addOutputListener. onAudioOutput_rt runs on the audio thread, once per block,
// with interleaved float samples; it must not lock for long, allocate or do slow I/O (a
// recorder copies into a lock-free FIFO and lets a writer thread touch the disk).
#pragma once

namespace qv {

class OutputListener {
 public:
  virtual ~OutputListener() = default;
  virtual void onAudioOutput_rt(const float* interleaved, int frames, int channels) = 0;
};

}  // namespace qv
