// Ableton Link for the app: joins or leaves the session on the local network, tells the number
// of peers, the session's tempo and its start/stop state, and maps the engine's output clock to
// the session's beats. Knows nothing of the app; the app's LinkSync decides what follows what.
//
// Off when made: nothing is sent or listened for until setEnabled(true), and the Link instance
// (with its network thread) is made only then. The bar is 4 beats (kQuantum); an app playing
// half or a quarter of the session's tempo shares its phase over a longer quantum (setQuantum).
//
// Threads: the main thread calls everything except onOutput_rt, which the audio engine calls
// on the audio thread each time the device takes audio (attach() registers it). There it maps
// the first frame handed over to host time, adds the output latency, reads Link's audio-thread
// session state (captureAudioSessionState, Link's lock-free read) and publishes the beat of that
// frame as an OutputAnchor for the main thread. No lock, no allocation there. Link's own thread
// runs the network.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/OutputClockListener.h"
#include "platform/audio/TripleBuffer.h"
#include "platform/link/OutputTimeFilter.h"

namespace ableton {
class Link;
}

namespace qv {

class AudioEngine;

// One hand-over seen by the audio thread: output-clock frame `frame` is heard at host time
// `hostMicros` (Link's clock), where the session stands at `beat` (of phase quantum `quantum`)
// at `tempo`.
struct LinkOutputAnchor {
  bool valid = false;
  uint64_t frame = 0;
  int64_t hostMicros = 0;
  double beat = 0;
  double quantum = 4;
  double tempo = 0;
  double microsPerFrame = 0;  // of the fitted output clock (0 until it has two hand-overs)
  bool playing = false;
};

class LinkSession final : public OutputClockListener {
 public:
  static constexpr double kQuantum = 4;

  // `bpm` is the tempo the session starts from when this app opens it.
  explicit LinkSession(double bpm = 120);
  ~LinkSession() override;
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  // Registers onOutput_rt with the engine (nullptr detaches); the destructor detaches.
  void attach(AudioEngine* engine);

  void setEnabled(bool on);
  bool enabled() const { return enabled_.load(); }
  int peers() const;

  // The app-thread session state, captured on each call.
  double tempo() const;
  void setTempo(double bpm);
  bool playing() const;
  void setPlaying(bool playing);
  // Shares start and stop with the peers that have it on too.
  void setStartStopSync(bool on);
  // The phase quantum in beats (4 until set): the beats reported, the anchors and a start all
  // share their phase with the peers over this many beats. Any thread may read it.
  void setQuantum(double beats) {
    if (beats > 0) quantum_.store(beats);
  }
  double quantum() const { return quantum_.load(); }
  // Beat (of the quantum) at host time `micros`, and the host time of `beat`.
  double beatAt(int64_t micros) const;
  int64_t timeAtBeat(double beat) const;
  // Moves the session's beats on by `beats` now. Alone in the session the beats are mapped
  // exactly so (the session takes this app's phase); with peers, Link keeps theirs and only the
  // phase of the next quantum boundary is offered, so no peer ever hears a jump.
  void moveBeats(double beats);
  // Link's clock now.
  int64_t nowMicros() const;

  // Microseconds from the device taking a frame to the frame being heard: the limiter's
  // look-ahead plus the device's buffer. The anchor's host time includes it.
  void setOutputLatencyMicros(int64_t micros) { latencyMicros_.store(micros); }
  // The device's frame rate, for the map's nominal slope (44100 until told).
  void setSampleRate(int rate) {
    if (rate > 0) microsPerFrame_.store(1e6 / rate);
  }
  // The newest anchor the audio thread published (valid false before the first one).
  LinkOutputAnchor anchor();

  void onOutput_rt(uint64_t firstFrame, int frames, int64_t lateMicros) override;

 private:
  ableton::Link& link() const;

  double startBpm_;
  // Made on first use (mutable: a query may be the first use); never replaced while attached.
  mutable std::unique_ptr<ableton::Link> link_;
  mutable std::atomic<ableton::Link*> live_{nullptr};  // what the audio thread reads
  std::atomic<bool> enabled_{false};
  std::atomic<int64_t> latencyMicros_{0};
  std::atomic<double> microsPerFrame_{1e6 / 44100};
  std::atomic<double> quantum_{kQuantum};
  AudioEngine* engine_ = nullptr;
  link::OutputTimeFilter filter_;  // audio thread
  audio::TripleBuffer<LinkOutputAnchor> anchors_;
};

}  // namespace qv
