#include "platform/audio/JackOutputDevice.h"

#include "platform/audio/AudioThread.h"
#include "platform/log/Log.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <thread>

namespace qv {
namespace {

void quietJack(const char*) {}

constexpr const char* kPortNames[2] = {"out_L", "out_R"};

}  // namespace

std::unique_ptr<JackOutputDevice> JackOutputDevice::open(const std::string& clientName, bool autoConnect,
                                                         std::string& error) {
  // libjack prints every failed connection attempt; a machine without a server is the usual
  // case, and the reason goes into our own log line instead.
  jack_set_error_function(quietJack);
  jack_set_info_function(quietJack);
  jack_status_t status{};
  jack_client_t* client = nullptr;
  // No server answers at once; a server that is there but busy (several clients joining, a
  // loaded machine) may fail a connection for a moment, so that case is tried a few times.
  for (int attempt = 0; attempt < 5 && !client; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = {};
    client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (!client && (status & JackServerFailed)) break;
  }
  if (!client) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", unsigned(status));
    error = (status & JackServerFailed) ? std::string("no JACK server running")
                                        : std::string("the JACK server refused a client (status ") + code + ")";
    return nullptr;
  }
  auto device = std::unique_ptr<JackOutputDevice>(new JackOutputDevice(client, autoConnect));
  for (int c = 0; c < 2; ++c) {
    device->ports_[c] =
        jack_port_register(client, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput | JackPortIsTerminal, 0);
    if (!device->ports_[c]) {
      error = std::string("JACK did not register the port ") + kPortNames[c];
      return nullptr;
    }
  }
  return device;
}

JackOutputDevice::JackOutputDevice(jack_client_t* client, bool autoConnect)
    : client_(client), autoConnect_(autoConnect), name_(jack_get_client_name(client)) {
  rate_ = int(jack_get_sample_rate(client_));
  bufferFrames_.store(int(jack_get_buffer_size(client_)));
  bufferLogged_ = bufferFrames_.load();
  scratch_.assign(size_t(kChunkFrames) * 2, 0.0f);
  // Callbacks are set before activation, as JACK requires; process() renders silence until a
  // renderer is attached.
  jack_set_process_callback(client_, &JackOutputDevice::process, this);
  jack_set_xrun_callback(client_, &JackOutputDevice::xrun, this);
  jack_set_buffer_size_callback(client_, &JackOutputDevice::bufferSize, this);
  jack_on_shutdown(client_, &JackOutputDevice::shutdown, this);
}

JackOutputDevice::~JackOutputDevice() {
  stop();
  // After the server went away the handle is still ours to free.
  jack_client_close(client_);
}

void JackOutputDevice::attach(AudioRenderer& renderer, const AudioSettings& settings) {
  renderer_ = &renderer;
  settings_ = settings;
}

bool JackOutputDevice::start() {
  if (active_) return true;
  if (!renderer_) {
    error_ = "the JACK output has nothing to play";
    return false;
  }
  if (lost()) {
    error_ = "the JACK server has gone away";
    return false;
  }
  if (jack_activate(client_) != 0) {
    error_ = "JACK did not activate the client " + name_;
    return false;
  }
  active_ = true;
  if (autoConnect_) connectToPlayback();
  return true;
}

void JackOutputDevice::stop() {
  if (!active_) return;
  active_ = false;
  // Returns once the process callback is out of the renderer and will not be called again.
  if (!lost()) jack_deactivate(client_);
}

void JackOutputDevice::connectToPlayback() {
  const char** playback =
      jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (!playback || !playback[0]) {
    log::info("Audio: the JACK server has no playback ports; connect " + name_ + ":out_L and out_R by hand");
    if (playback) jack_free(playback);
    return;
  }
  // A mono card gets both channels on its one port.
  const char* right = playback[1] ? playback[1] : playback[0];
  const char* targets[2] = {playback[0], right};
  for (int c = 0; c < 2; ++c) {
    const int result = jack_connect(client_, jack_port_name(ports_[c]), targets[c]);
    if (result != 0 && result != EEXIST)
      log::warning(std::string("Audio: JACK did not connect ") + jack_port_name(ports_[c]) + " to " + targets[c]);
  }
  jack_free(playback);
}

int JackOutputDevice::playbackLatencyFrames() const {
  jack_nframes_t most = 0;
  for (jack_port_t* port : ports_) {
    if (!port) continue;
    jack_latency_range_t range{};
    jack_port_get_latency_range(port, JackPlaybackLatency, &range);
    most = std::max(most, range.max);
  }
  return int(most);
}

std::string JackOutputDevice::description() const {
  return "JACK output (client " + name_ + ", ports out_L and out_R), " + std::to_string(rate_) + " Hz, " +
         std::to_string(serverBufferFrames()) + "-frame server buffer, " + std::to_string(settings_.blockFrames) +
         "-frame blocks";
}

void JackOutputDevice::poll() {
  if (lost() && !shutdownLogged_) {
    shutdownLogged_ = true;
    log::error("Audio: the JACK server has gone away; no sound until the app is started again");
  }
  const int buffer = bufferFrames_.load(std::memory_order_relaxed);
  if (buffer != bufferLogged_) {
    bufferLogged_ = buffer;
    log::info("Audio: the JACK server's buffer is now " + std::to_string(buffer) + " frames");
  }
  const int count = xruns_.load(std::memory_order_relaxed);
  if (count == xrunsLogged_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastXrunLog_ < std::chrono::seconds(1)) return;
  const int fresh = count - xrunsLogged_;
  log::warning("Audio: " + std::to_string(fresh) + (fresh == 1 ? " JACK xrun" : " JACK xruns") + " (" +
               std::to_string(count) + " since the start)");
  xrunsLogged_ = count;
  lastXrunLog_ = now;
}

int JackOutputDevice::process(uint32_t frames, void* self) {
  auto* device = static_cast<JackOutputDevice*>(self);
  float* left = static_cast<float*>(jack_port_get_buffer(device->ports_[0], frames));
  float* right = static_cast<float*>(jack_port_get_buffer(device->ports_[1], frames));
  if (!device->renderer_) {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    return 0;
  }
  audio::AudioThread::Scope scope;
  float* scratch = device->scratch_.data();
  // The renderer writes interleaved stereo; JACK's ports are one buffer a channel. A cycle
  // longer than the scratch buffer is rendered in parts, so nothing is sized on this thread.
  // The cycle began when the server's clock says, however late this callback runs; each part
  // of it is asked for that much later again.
  jack_nframes_t cycleFrame = 0;
  jack_time_t cycleStart = 0, nextStart = 0;
  float periodMicros = 0;
  const bool timed = jack_get_cycle_times(device->client_, &cycleFrame, &cycleStart, &nextStart, &periodMicros) == 0 &&
                     cycleStart > 0 && nextStart > cycleStart;
  const jack_time_t now = timed ? jack_get_time() : 0;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min<uint32_t>(frames - done, uint32_t(kChunkFrames));
    if (timed) {
      const double partStart = double(cycleStart) + double(done) * double(nextStart - cycleStart) / double(frames);
      device->renderer_->noteLateness_rt(std::max<int64_t>(0, int64_t(std::llround(double(now) - partStart))));
    }
    device->renderer_->render_rt(scratch, int(n));
    for (uint32_t i = 0; i < n; ++i) {
      left[done + i] = scratch[2 * i];
      right[done + i] = scratch[2 * i + 1];
    }
    done += n;
  }
  return 0;
}

int JackOutputDevice::xrun(void* self) {
  static_cast<JackOutputDevice*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

int JackOutputDevice::bufferSize(uint32_t frames, void* self) {
  // The renderer takes any number of frames a call (it keeps what is left of a block for the
  // next), so a new server buffer needs only noting.
  static_cast<JackOutputDevice*>(self)->bufferFrames_.store(int(frames), std::memory_order_relaxed);
  return 0;
}

void JackOutputDevice::shutdown(void* self) {
  static_cast<JackOutputDevice*>(self)->shutdown_.store(true);
}

}  // namespace qv
