#include "platform/audio/NullDevice.h"

#include "platform/audio/AudioThread.h"

#include <chrono>
#include <vector>

namespace qv {

std::string NullDevice::description() const {
  return "null device (no sound card), " + std::to_string(settings_.sampleRate) + " Hz, " +
         std::to_string(settings_.blockFrames) + "-frame blocks, paced on the steady clock";
}

bool NullDevice::start() {
  if (running_.load()) return true;
  running_.store(true);
  thread_ = std::thread([this] { run(); });
  return true;
}

void NullDevice::stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

void NullDevice::run() {
  using Clock = std::chrono::steady_clock;
  std::vector<float> buffer(size_t(settings_.blockFrames) * 2);
  audio::AudioThread::Scope scope;
  const auto blockTime =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.blockSeconds()));
  // Deadlines are counted from the start rather than from the last wake-up, so oversleeping
  // never accumulates into drift.
  auto next = Clock::now();
  while (running_.load(std::memory_order_relaxed)) {
    renderer_.render_rt(buffer.data(), settings_.blockFrames);
    next += blockTime;
    const auto now = Clock::now();
    if (now - next > std::chrono::milliseconds(500)) {
      next = now;  // the machine stalled; catching up in a burst would help nobody
      lateResets_.fetch_add(1);
    }
    std::this_thread::sleep_until(next);
  }
}

}  // namespace qv
