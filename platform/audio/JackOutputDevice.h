// Audio output as a client of a running JACK server: two output ports, "out_L" and "out_R",
// that JACK's process thread fills by pulling from the renderer. The client is opened before
// the engine exists, because the engine renders at the server's rate and in its buffer size;
// the renderer is attached afterwards, and start() activates the client and connects the ports
// to the system playback ports (unless asked not to).
//
// Threads: open, attach, start, stop, poll and the queries are for the main thread. The process
// callback runs on JACK's real-time thread and takes no lock, allocates nothing and waits for
// nothing; the xrun and shutdown callbacks (JACK's notification thread) only bump atomics.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace qv {

class JackOutputDevice final : public AudioDevice {
 public:
  // Frames rendered in one go inside a process cycle: longer cycles are filled in parts.
  static constexpr int kChunkFrames = 1024;

  // Opens a client named `clientName` on the running server; never starts a server. nullptr
  // with the reason in `error` when there is none (JACK's own messages are kept off stderr).
  // A server that is there but fails a connection is tried for half a second.
  static std::unique_ptr<JackOutputDevice> open(const std::string& clientName, bool autoConnect,
                                                std::string& error);
  ~JackOutputDevice() override;
  JackOutputDevice(const JackOutputDevice&) = delete;
  JackOutputDevice& operator=(const JackOutputDevice&) = delete;

  int serverRate() const { return rate_; }
  int serverBufferFrames() const { return bufferFrames_.load(); }
  // The client's name as the server knows it (another client may hold the one asked for).
  const std::string& clientName() const { return name_; }

  // The renderer the process callback pulls from, with the format it renders in. Before start.
  void attach(AudioRenderer& renderer, const AudioSettings& settings);

  bool start() override;
  void stop() override;
  AudioDeviceKind kind() const override { return AudioDeviceKind::Jack; }
  bool concurrent() const override { return true; }
  bool running() const override { return active_ && !lost(); }
  bool lost() const override { return shutdown_.load(); }
  std::string description() const override;
  // The larger playback latency the server reports for the two ports (what lies between them
  // and the speaker: 0 while they are connected to nothing).
  int playbackLatencyFrames() const override;
  // Logs xruns (at most one line a second) and buffer size changes.
  void poll() override;

  int xruns() const { return xruns_.load(); }
  const std::string& lastError() const { return error_; }

 private:
  JackOutputDevice(jack_client_t* client, bool autoConnect);
  static int process(uint32_t frames, void* self);
  static int xrun(void* self);
  static int bufferSize(uint32_t frames, void* self);
  static void shutdown(void* self);
  void connectToPlayback();

  jack_client_t* client_;
  bool autoConnect_;
  std::string name_;
  int rate_ = 0;
  jack_port_t* ports_[2] = {nullptr, nullptr};
  AudioRenderer* renderer_ = nullptr;
  AudioSettings settings_;
  bool active_ = false;
  std::vector<float> scratch_;  // kChunkFrames interleaved stereo frames
  std::atomic<int> bufferFrames_{0};
  std::atomic<int> xruns_{0};
  std::atomic<bool> shutdown_{false};
  int xrunsLogged_ = 0;
  int bufferLogged_ = 0;
  bool shutdownLogged_ = false;
  std::chrono::steady_clock::time_point lastXrunLog_{};
  std::string error_;
};

}  // namespace qv
