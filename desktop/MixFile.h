// The headless render's output: the final mix written as 16-bit stereo PCM at full scale by
// the app's WavWriter (the one recordings use), so the file plays from its first second on
// even when the render is killed. A RIFF/WAV header counts bytes in 32 bits, so a mix longer
// than that (about 6 h 45 min at 44.1 kHz, 1 h 33 min at 192 kHz) goes into an RF64 file,
// WAV's 64-bit form, which the same readers open; a length no file can hold is refused before
// anything is rendered. An existing regular file of that name is replaced.
// Threads: every call on the main thread (the offline device renders on it). The gathered
// samples are converted and written on a writer thread of the file's own while the main
// thread renders on; the main thread waits for it only when it is a whole piece behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/wav/WavWriter.h"

namespace qv::desktop {

class MixFile {
 public:
  enum class Container { Wav, Rf64, TooLong };

  // The container for `frames` frames of `channels` × `bytesPerSample` audio: WAV while its
  // 32-bit sizes hold the whole file, RF64 beyond, TooLong past what a 64-bit size can hold.
  static Container containerFor(std::int64_t frames, int channels, int bytesPerSample);
  // The frames a render of `seconds` may write: the run ends on the first frame at or past its
  // length and the device renders whole blocks, so one second is added for that overshoot.
  static std::int64_t plannedFrames(int sampleRate, double seconds);

  // Opens `path` for a mix of about `seconds` (see plannedFrames). ok() is false, with the
  // reason logged, when the file cannot be made or no container holds that length.
  MixFile(const std::filesystem::path& path, int sampleRate, double seconds);
  ~MixFile();
  MixFile(const MixFile&) = delete;
  MixFile& operator=(const MixFile&) = delete;

  bool ok() const { return opened_; }
  Container container() const { return container_; }
  // Interleaved stereo float; false (logged once) when the disk refuses or the mix outgrows
  // its container. Samples are gathered and written in larger pieces, so a refusing disk may
  // show only at a later write or at flush().
  [[nodiscard]] bool write(std::span<const float> interleaved);
  // Hands what is gathered to the writer thread; false (logged once) when the disk has
  // refused a piece handed over before.
  [[nodiscard]] bool flush();
  // Writes what is gathered and the final header, pushes the file to the disk and closes it;
  // false (logged once) when any of it failed. The destructor finishes too, but cannot report.
  [[nodiscard]] bool finish();

 private:
  wav::WavWriter file_;
  bool opened_ = false;
  Container container_ = Container::Wav;
  std::int64_t framesLeft_ = 0;  // before a WAV's sizes would wrap
  bool failed_ = false;
  std::vector<float> pending_;  // main thread: gathered, not handed over yet

  // Waits until the writer thread has no piece; true when every piece so far was written.
  bool waitForWriter();
  void writerLoop();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<float> handed_;  // the piece the writer thread writes (owned by it while busy_)
  bool busy_ = false;          // guarded by mutex_
  bool stop_ = false;          // guarded by mutex_
  bool writeFailed_ = false;   // guarded by mutex_
  std::string writeError_;     // guarded by mutex_
  std::thread writer_;
};

}  // namespace qv::desktop
