// Records the final mix, exactly as it is heard, into a 16-bit stereo WAV file in the user's
// music folder, and registers each finished file in the recording slots of stored settings
// ("SavedSampleName_" / "SavedSamplePath_" + n, "SavedSampleNum") for the recordings list.
//
// The engine's output tap calls onAudioOutput_rt on the audio thread; it only hands the block
// to the RecordingWriter's lock-free ring, and the writer's own thread does the conversion and
// the disk work. The running recording's path is kept in stored settings until it is closed,
// so a recording cut off by a crash is repaired and listed at the next start.
//
// Main thread, except onAudioOutput_rt (audio thread).
#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/recording/RecordingWriter.h"
#include "platform/audio/OutputListener.h"
#include "platform/engine/Component.h"

namespace qv {
class Application;
class AudioEngine;
class Settings;
}  // namespace qv

class AudioListenerRecorder : public qv::Component, public qv::OutputListener {
 public:
  static constexpr int kSlots = 100;
  // Stored while a recording is open: its path.
  static constexpr const char* kOpenRecordingKey = "RecordingInProgress";

  // A recording is running; the tap queues blocks only while it is set.
  std::atomic<bool> recOutput{false};
  std::string filename;
  std::string filepath;
  std::string filedir;
  // The engine's block length in frames and its number of buffers (read before the first
  // frame; the writer's ring is sized in seconds, far above one block).
  int dataSourceLenght = 2048;
  int numbuffers = 2;
  int rescaleFactor = 32767;
  std::string namer;

  void onStart() override;
  void onFrame() override;
  void onQuit() override;
  void onDestroy() override;

  // Starts a recording in a new file named after the local time. False (and the reason in
  // the log and in lastError()) when the folder or the file cannot be made.
  [[nodiscard]] bool StartRecording();
  // Finishes a running recording: queued audio written, header, file closed, slot taken.
  void StopRecording();
  // Registers filename/filepath in the first free slot (nothing when all 100 are taken).
  void SaveRecord();
  // The recordings folder: the user's music folder + "/" + the product name, or the folder
  // given on the command line (--music-dir) as it is; the private data folder when neither
  // can be made.
  std::string SearchRootPathAndroid();
  // The folder recordings go to (not created): the music folder + "/" + the product name, or
  // the --music-dir folder as it is; the private data folder when there is no music folder.
  static std::filesystem::path recordingsFolder(const qv::Application& app);
  // Creates the file `names` in the recordings folder (a taken name gets "_2", "_3", ...)
  // with a header for an empty recording, and starts its writer.
  [[nodiscard]] bool StartWriting(const std::string& names);
  // Finishes the file: the final header, closed. Sets lastError() when it was cut short.
  void WriteHeader();

  void onAudioOutput_rt(const float* interleaved, int frames, int channels) override;

  // "Quorvel_" + MM-dd-yy_hh-mm-ss (12-hour clock, no AM/PM) + ".wav".
  static std::string fileNameFor(const std::tm& local);
  // What went wrong with the last recording ("" when nothing did), for the screen.
  const std::string& lastError() const { return lastError_; }
  // Sample bytes written so far by the running recording.
  uint64_t recordedBytes() const { return writer_.writtenBytes(); }

 private:
  void recoverInterrupted();
  void fail(const std::string& message);

  qv::app::recording::RecordingWriter writer_;
  qv::AudioEngine* engine_ = nullptr;
  qv::Settings* settings_ = nullptr;
  bool listening_ = false;
  int sampleRate_ = 44100;
  std::string lastError_;
};
