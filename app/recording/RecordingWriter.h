// Writes one recording of the final mix to disk without ever holding up the audio thread.
// The output tap (audio thread) only copies each block into a lock-free ring; a writer thread
// takes the samples out and hands them to a WavWriter, which converts them to 16-bit PCM and
// keeps the file's header valid (sizes refreshed after every second of audio, so a killed app
// leaves a playable file with all but the last second). finish() drains the ring, writes the
// final header and closes the file.
//
// Threads: open(), finish(), failed() and the getters on the main thread; push_rt() on the
// audio thread (it never locks, allocates, waits or touches the disk); the writer thread is
// private and alone touches the WavWriter between open() and finish().
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/recording/SampleRing.h"
#include "platform/wav/WavWriter.h"

namespace qv::app::recording {

class RecordingWriter {
 public:
  struct Result {
    bool ok = false;          // the file is closed with a header that matches its samples
    uint64_t dataBytes = 0;   // sample bytes in the file
    uint64_t droppedBlocks = 0;
    std::string error;        // why writing stopped early ("" when it did not)
  };

  // How much audio the ring holds before the writer must have caught up.
  static constexpr double kRingSeconds = 8.0;

  RecordingWriter() = default;
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Creates `path` (it must not exist), writes a header for an empty recording and starts the
  // writer thread. `maxDataBytes` stops the writing there (the WAV format's limit by default).
  [[nodiscard]] bool open(const std::filesystem::path& path, int sampleRate, std::string& error,
                          uint64_t maxDataBytes = 0);
  bool isOpen() const { return thread_.joinable(); }

  // Audio thread: queues one block of interleaved samples. A block that does not fit is
  // dropped and counted.
  void push_rt(const float* interleaved, int frames, int channels);

  // Stops taking blocks, writes what is queued, the final header, and closes the file. A file
  // the disk did not confirm (fsync or close failed) comes back with `error` set.
  [[nodiscard]] Result finish();

  // The writer stopped on its own (a write failed, the disk is full, the size limit was
  // reached); the owner should finish() and tell the user.
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // Sample bytes on disk so far (the writer's count).
  uint64_t writtenBytes() const { return written_.load(std::memory_order_acquire); }

 private:
  void run();
  bool writeSamples(size_t count);
  void stopWriting(std::string why);

  wav::WavWriter file_;
  std::filesystem::path path_;
  int sampleRate_ = 44100;
  std::unique_ptr<SampleRing> ring_;
  std::vector<float> floats_;
  std::thread thread_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  std::string error_;

  std::atomic<bool> accepting_{false};
  std::atomic<bool> inPush_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace qv::app::recording
