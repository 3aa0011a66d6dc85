/*
 * Turns the engine's output into a recorded file and lists that file in a settings slot. Starting
 * picks a folder and an unused name, opens the writer and only then raises recOutput, the flag
 * that lets the audio thread push blocks. Stopping runs in the order flag down, writer finished,
 * slot taken. The path stored under kOpenRecordingKey between those points lets the next start
 * find and repair a file that was never closed.
 */
#include "app/recording/AudioListenerRecorder.h"

#include <cstdio>
#include <system_error>

#include "app/recording/RecordingSlots.h"
#include "platform/wav/WavFormat.h"
#include "platform/audio/AudioEngine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

using qv::app::RecordingSlots;

namespace fs = std::filesystem;

void AudioListenerRecorder::onStart() {
  namer = runtime().app().productName();
  engine_ = runtime().service<qv::AudioEngine>();
  settings_ = runtime().service<qv::Settings>();
  if (engine_) {
    dataSourceLenght = engine_->settings().blockFrames;
    sampleRate_ = engine_->settings().sampleRate;
    engine_->releaseUnreferencedAssets();
    listening_ = engine_->addOutputListener(this);
  }
  // Runs before the slots are tidied, because a repaired file may take a slot of its own.
  recoverInterrupted();
  // An interrupted delete or trim can leave a hole or the same recording twice in the slots.
  if (settings_) {
    if (const int changed = RecordingSlots::compact(*settings_))
      qv::log::info("Recording: tidied " + std::to_string(changed) + " recording slots");
  }
}

void AudioListenerRecorder::onFrame() {
  // The writer stops on its own when the disk refuses more; the recording ends as if the
  // user had stopped it, with the file valid up to the last sample that was written.
  if (recOutput.load(std::memory_order_relaxed) && writer_.failed()) StopRecording();
}

// Quit and destroy both stop the recording; the later call finds recOutput clear and returns at
// once.
void AudioListenerRecorder::onQuit() { StopRecording(); }

void AudioListenerRecorder::onDestroy() {
  StopRecording();
  // The engine was given this object's address, so the tap has to go before the object does.
  if (engine_ && listening_) engine_->removeOutputListener(this);
  listening_ = false;
}

void AudioListenerRecorder::onAudioOutput_rt(const float* interleaved, int frames, int channels) {
  // The acquire pairs with the release store in StartRecording: a thread that sees the flag set
  // also sees the writer as open() left it.
  if (recOutput.load(std::memory_order_acquire)) writer_.push_rt(interleaved, frames, channels);
}

std::string AudioListenerRecorder::fileNameFor(const std::tm& t) {
  // Hours 0 and 12 both give 12, and 15 gives 3.
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char name[64];
  // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 125 is written as 25.
  std::snprintf(name, sizeof name, "Quorvel_%02d-%02d-%02d_%02d-%02d-%02d.wav", t.tm_mon + 1, t.tm_mday,
                t.tm_year % 100, hour12, t.tm_min, t.tm_sec);
  return name;
}

bool AudioListenerRecorder::StartRecording() {
  if (recOutput.load()) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (!StartWriting(fileNameFor(local))) return false;
  recOutput.store(true, std::memory_order_release);
  return true;
}

fs::path AudioListenerRecorder::recordingsFolder(const qv::Application& app) {
  fs::path folder = app.musicFolder();
  if (folder.empty()) return app.persistentDataPath();
  if (!app.musicFolderOverridden()) folder /= app.productName();
  return folder;
}

std::string AudioListenerRecorder::SearchRootPathAndroid() {
  auto& app = runtime().app();
  fs::path folder = app.musicFolder();
  // namer is empty until onStart has filled it, hence the second choice.
  if (!folder.empty() && !app.musicFolderOverridden()) folder /= namer.empty() ? app.productName() : namer;
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder)) return folder.string();
    qv::log::warning("Recording: cannot use the music folder " + folder.string() + " (" + ec.message() +
                     "); recordings go to the app's data folder");
  }
  return app.persistentDataPath().string();
}

bool AudioListenerRecorder::StartWriting(const std::string& names) {
  lastError_.clear();
  filedir = SearchRootPathAndroid();
  std::error_code ec;
  fs::create_directories(filedir, ec);
  // Two starts in one second (or twelve hours apart) make the same name; the later one gets a
  // number instead of failing.
  const fs::path base(names);
  fs::path path = fs::path(filedir) / base;
  // For a taken x.wav this tries x_2.wav, then x_3.wav, and so on; the last number tried is 999.
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
    path = fs::path(filedir) / (base.stem().string() + "_" + std::to_string(n) + base.extension().string());
  filename = path.filename().string();
  filepath = path.string();
  qv::log::info(filepath);
  std::string error;
  if (!writer_.open(path, sampleRate_, error)) {
    fail("Recording could not start: " + error);
    return false;
  }
  // Stored only once the file is open, so a failed start leaves no key behind for
  // recoverInterrupted.
  if (settings_) settings_->setString(kOpenRecordingKey, filepath);
  return true;
}

void AudioListenerRecorder::StopRecording() {
  if (!recOutput.load()) return;
  // Lowered first, so that callbacks which see it clear push nothing more while the writer
  // finishes.
  recOutput.store(false, std::memory_order_release);
  WriteHeader();
  SaveRecord();
}

void AudioListenerRecorder::WriteHeader() {
  const auto result = writer_.finish();
  // Deleted after finish(), so a crash during the last writes still leaves the path for the next
  // start to repair.
  if (settings_) settings_->deleteKey(kOpenRecordingKey);
  // An early end is only reported: StopRecording goes on to SaveRecord, so the shortened file is
  // listed too.
  if (!result.error.empty()) fail("Recording stopped early: " + result.error);
  if (engine_) engine_->releaseUnreferencedAssets();
}

void AudioListenerRecorder::SaveRecord() {
  if (!settings_ || filepath.empty()) return;
  for (int n = 0; n < kSlots; ++n) {
    const std::string slot = std::to_string(n);
    // A slot counts as taken when its name key exists; the path key is not looked at.
    if (settings_->hasKey("SavedSampleName_" + slot)) continue;
    settings_->setInt("SavedSampleNum", settings_->getInt("SavedSampleNum", 0) + 1);
    settings_->setString("SavedSampleName_" + slot, filename);
    settings_->setString("SavedSamplePath_" + slot, filepath);
    return;
  }
  qv::log::warning("Recording: all " + std::to_string(kSlots) + " slots are taken; " + filename +
                   " stays in its folder but is not listed");
}

void AudioListenerRecorder::recoverInterrupted() {
  if (!settings_ || !settings_->hasKey(kOpenRecordingKey)) return;
  const fs::path path = settings_->getString(kOpenRecordingKey);
  // Removed before the repair is tried, so a file that cannot be repaired is not tried again at
  // every start.
  settings_->deleteKey(kOpenRecordingKey);
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(path, ec)) {
    qv::log::warning("Recording: the interrupted recording " + qv::log::printable(path.string()) + " is gone");
    return;
  }
  std::string error;
  const int64_t data = qv::wav::repairWavFile(path, sampleRate_, error);
  if (data < 0) {
    qv::log::error("Recording: cannot repair " + error);
    return;
  }
  // SaveRecord registers whatever these two members hold, so they are pointed at the repaired file
  // first.
  filename = path.filename().string();
  filepath = path.string();
  qv::log::info("Recording: repaired the interrupted recording " + filepath + " (" +
                std::to_string(data / qv::wav::kBytesPerFrame) + " frames)");
  // A path that already has a slot is not listed a second time.
  for (int n = 0; n < kSlots; ++n)
    if (settings_->getString("SavedSamplePath_" + std::to_string(n)) == filepath) return;
  SaveRecord();
}

void AudioListenerRecorder::fail(const std::string& message) {
  lastError_ = message;
  qv::log::error(message);
}
