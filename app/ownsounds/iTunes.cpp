#include "app/ownsounds/iTunes.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/ownsounds/ImportCheck.h"
#include "app/ownsounds/Messenger.h"
#include "app/ownsounds/UIOpenFileDialog.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Collider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/UiRoot.h"

namespace ownsounds = qv::app::ownsounds;

namespace {

// The size test must come first: sizes are unsigned, so 1 - 3 for a one-letter text would wrap to
// a huge position.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void iTunes::onCreate() {
  for (qv::Object* pad : object().children()) {
    if (qv::Object* icon = pad->findChild("icon"))
      if (auto* sprite = icon->getComponent<qv::ui::Sprite>()) sprite->setSpriteName(sdCard);
    if (qv::Object* name = padCaption.empty() ? nullptr : pad->findChild("name"))
      if (auto* label = name->getComponent<qv::ui::Label>()) label->setText(padCaption);
  }
  loaded_.assign(object().children().size(), {});
  auto* settings = runtime().service<qv::Settings>();
  s = "iTunes" + object().name();
  if (settings) {
    settings->setInt(object().name(), 0);
    settings->setInt(s, 0);
  }
  fi = 0;
  fiTunes = 0;
  micTimer = 0;
  auto* engine = runtime().service<qv::AudioEngine>();
  waitForLoads = engine && engine->offline() != nullptr;
}

void iTunes::onDestroy() {
  // The decoder holds nothing of ours but its own copy of the bytes; let it finish.
  if (decoded_.valid()) decoded_.wait();
}

void iTunes::onFrame() {
  // micTimer is stamped by the pad on the real-time clock (it is not scaled with the mix).
  if (isPressed_mic && static_cast<float>(time().realtimeSinceStartup) - micTimer > 1.0f) {
    auto* settings = runtime().service<qv::Settings>();
    const bool micBusy = settings && settings->getInt("micro", 0) != 0;
    const bool recording = group.mixRecording && group.mixRecording();
    if (!micBusy && !recording) goInvokeTunes(inumber);
  }
  for (const qv::DropEvent& drop : runtime().input().drops()) takeDrop(drop.position, drop.path);
  advance(waitForLoads);
}

void iTunes::advance(bool wait) {
  // A render offline waits for the read and the decode here, in the frame after the load
  // began: when the clip lands then depends on no thread's speed, so a seed gives one result.
  // The reads are slices of a regular file and the decode has its sample limit, so the wait
  // ends; the bound is a guard all the same.
  for (int step = 0; step < 100000; ++step) {
    if (stage_ == Stage::Reading && request_) {
      if (wait || !runtime().service<qv::WebRequests>()) request_->poll();
      if (!request_->done()) {
        if (wait) continue;
        // Whole percents, each shown once, while the file is read.
        const int percent = static_cast<int>(std::floor(request_->progress() * 100.f));
        if (percent != lastShownPercent_ && percent < 100) {
          lastShownPercent_ = percent;
          show("progress: " + std::to_string(percent) + "%");
          qv::log::debug("progress %: " + std::to_string(percent));
        }
        return;
      }
      if (request_->failed() && attempt_ < 2) {
        qv::log::debug((attempt_ == 0 ? "file:// " : "file:/// ") + request_->error());
        ++attempt_;
        startRequest();
        if (!wait) return;
        continue;
      }
      afterRead();
      if (!wait) return;
    } else if (stage_ == Stage::Decoding && decoded_.valid()) {
      if (!wait && decoded_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      land(decoded_.get());
      return;
    } else {
      return;
    }
  }
  qv::log::error("iTunes: the load of " + path_ + " did not end");
}

void iTunes::takeDrop(qv::Vec2 screen, const std::string& path) {
  auto* root = qv::ui::UiRoot::find(runtime());
  if (!root) return;
  const qv::Vec3 world = root->screenToWorld(screen);
  int slot = -1;
  for (size_t i = 0; i < object().children().size(); ++i) {
    const qv::Object* pad = object().children()[i];
    const auto* area = pad->activeInHierarchy() ? pad->getComponent<qv::ui::Collider>() : nullptr;
    if (area && area->isActiveAndEnabled() && area->containsWorld({world.x, world.y})) slot = int(i);
  }
  if (slot < 0) return;
  qv::log::debug("Dropped on " + object().child(size_t(slot))->name() + ": " + path);
  // The same rules as the browser's: mp3 or wav, not too big, and not while the microphone or
  // the mix recorder holds the app.
  auto* settings = runtime().service<qv::Settings>();
  if ((settings && settings->getInt("micro", 0) != 0) || (group.mixRecording && group.mixRecording())) {
    show("Wait until the recording has ended");
    qv::log::warning("iTunes: a drop while recording was not loaded");
    return;
  }
  const std::string type = UIOpenFileDialog::GetPostfixByPath(path);
  if (type != "mp3" && type != "wav") {
    show("Select mp3 or WAV audio...");
    qv::log::warning("Select mp3 or WAV audio...");
    return;
  }
  // A named pipe, a device or a folder under an audio name is refused before anything opens
  // it (opening a pipe waits for a writer; the read itself refuses one that appears later).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const std::string kind = qv::files::kindOf(st.st_mode);
    show("Not an audio file:\nit is " + kind);
    qv::log::warning("iTunes: " + qv::log::printable(path) + " is " + kind + ", not a regular file; not loaded");
    return;
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (!ec && bytes > uint64_t(UIOpenFileDialog::kMaxFileBytes)) {
    show("The audio file is over 38 MB.\nLoad a smaller audio");
    qv::log::warning("iTunes: " + path + " is over 38,000,000 bytes");
    return;
  }
  inumber = slot;
  load(path);
}

bool iTunes::refuseWhileLoading() {
  if (!loading()) return false;
  // The slot stays empty until the file has landed: a tap on it would open the browser
  // again, and the second pick would race the first.
  show(say("import.wait", "Wait until the audio has loaded"));
  qv::log::debug("iTunes: " + path_ + " is still loading; the pad waits");
  return true;
}

void iTunes::goTunes(int number) {
  isPressed_mic = false;
  if (refuseWhileLoading()) return;
  inumber = number;
  Invoker();
}

void iTunes::goInvokeTunes(int number) {
  isPressed_mic = false;
  if (refuseWhileLoading()) return;
  inumber = number;
  runtime().app().vibrate();
  invoke("Invoker", 1.0f, [this] { Invoker(); });
}

void iTunes::Invoker() {
  if (refuseWhileLoading()) return;
  if (group.current && group.current() && group.stop) group.stop();
  ShowOpenFileDialog();
}

void iTunes::ShowOpenFileDialog() {
  if (!fileDialog_template) {
    qv::log::warning("iTunes: no file browser in this scene");
    return;
  }
  // One browser at a time: a pad's key still reaches the row while one shows.
  if (browser_ && runtime().alive(browser_) && browser_->id() == browserId_) return;
  const int slot = inumber;
  qv::Object* dialog = runtime().instantiate("FileDialog", fileDialog_template, dialog_root);
  auto* browser = dialog ? dialog->getComponent<UIOpenFileDialog>() : nullptr;
  if (!browser) return;
  browser_ = dialog;
  browserId_ = dialog->id();
  browser->onFileSelected.add([this, browser, slot] {
    inumber = slot;
    load(browser->filePath);
  });
}

// Works because land() names each clip with its full path, so a clip's name identifies its file.
// The first slot with that name decides.
void iTunes::toPlay(const std::string& path) {
  for (size_t i = 0; i < loaded_.size(); ++i) {
    const qv::ClipPtr clip = group.clipAt ? group.clipAt(int(i)) : nullptr;
    if (!clip || clip->name() != path) continue;
    if (unchanged(int(i), path)) return;
    inumber = int(i);
    load(path);
    return;
  }
}

// A file that cannot be examined keeps size -1, which unchanged() takes as "not known".
iTunes::Loaded iTunes::stamp(const std::string& path) {
  Loaded l;
  l.path = path;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return l;
  const auto when = std::filesystem::last_write_time(path, ec);
  if (ec) return l;
  l.size = int64_t(size);
  l.modified = int64_t(when.time_since_epoch().count());
  return l;
}

bool iTunes::unchanged(int slot, const std::string& path) const {
  if (slot < 0 || size_t(slot) >= loaded_.size()) return false;
  const Loaded& was = loaded_[size_t(slot)];
  const Loaded now = stamp(path);
  // Without the test for size >= 0, two failed stamps of one path would both be -1 and 0, compare
  // equal, and pass for an unchanged file.
  return was.path == path && was.size >= 0 && was.size == now.size && was.modified == now.modified;
}

bool iTunes::load(const std::string& path) {
  if (stage_ != Stage::Idle) {
    show(say("import.wait", "Wait until the audio has loaded"));
    qv::log::warning("iTunes: a load is running; " + path + " was not loaded");
    return false;
  }
  // The slot is fixed now: a press on another pad while this loads does not move it.
  slot_ = inumber;
  path_ = path;
  const qv::ClipPtr current = group.current ? group.current() : nullptr;
  const qv::ClipPtr slotClip = group.clipAt ? group.clipAt(slot_) : nullptr;
  if (current == slotClip && group.stop) group.stop();
  attempt_ = 0;
  lastShownPercent_ = -1;
  stage_ = Stage::Reading;
  dataDeclared_ = dataPresent_ = -1;
  qv::log::debug(path);
  showSlot(slot_, true);
  startRequest();
  return true;
}

void iTunes::startRequest() {
  auto* owner = runtime().service<qv::WebRequests>();
  request_ = owner ? std::make_unique<qv::WebRequest>(*owner) : std::make_unique<qv::WebRequest>();
  // The limit is set on the request as well, since toPlay and fileWasExportedFromLibrary reach
  // load() without a size check of their own.
  request_->setMaxBytes(UIOpenFileDialog::kMaxFileBytes);
  request_->start((attempt_ < 2 ? "file://" : "file:///") + path_);
}

void iTunes::afterRead() {
  const std::string error = request_->error();
  const auto bytes = request_->bytes();
  if (!error.empty()) qv::log::debug("end " + error);
  const qv::AudioFileType type = qv::AudioDecoder::typeFromPath(path_);
  if (type == qv::AudioFileType::Wav && ownsounds::wavDataBytes(bytes) <= 0) {
    show("Invalid audio data.\nLoad an another audio");
    qv::log::warning("Invalid audio data");
    end();
    return;
  }
  if (!error.empty()) {
    show("Unknown error");
    qv::log::warning("lasterror: " + error);
    end();
    return;
  }
  show("progress: 100%");
  qv::log::debug("progress %: 100");
  if (type == qv::AudioFileType::Wav) {
    const ownsounds::WavData chunk = ownsounds::wavData(bytes);
    dataDeclared_ = chunk.declared;
    dataPresent_ = chunk.present;
  }
  std::vector<std::byte> data(bytes.size());
  if (!bytes.empty()) std::memcpy(data.data(), bytes.data(), bytes.size());
  request_.reset();
  qv::DecodeLimits limits;
  limits.maxSamples = maxDecodedSamples;
  stage_ = Stage::Decoding;
  decoded_ = std::async(std::launch::async, [data = std::move(data), type, name = path_, limits] {
    return qv::AudioDecoder::decode(data, type, name, true, limits);
  });
}

void iTunes::land(qv::DecodeResult result) {
  const bool tooLong = !result.clip && result.error.find("limit") != std::string::npos;
  if (result.clip && result.clip->frames() > 0) {
    // What is there is kept (a clip of one frame is a clip); the message says what is not.
    const bool cutShort = !result.error.empty();
    if (cutShort) qv::log::warning("iTunes: " + path_ + ": " + result.error);
    result.clip->setName(path_);
    if (group.store) group.store(slot_, result.clip);
    if (size_t(slot_) < loaded_.size()) loaded_[size_t(slot_)] = stamp(path_);
    if (qv::Object* pad = object().child(size_t(slot_)))
      if (qv::Object* dot = pad->findChild("dot"))
        if (auto* sprite = dot->getComponent<qv::ui::Sprite>()) {
          sprite->setSpriteName("loaded light on");
          sprite->setColor(qv::Color::white());  // the light at full strength, whatever its dim look
        }
    const double seconds = result.clip->length();
    result.clip.reset();
    if (auto* engine = runtime().service<qv::AudioEngine>()) engine->releaseUnreferencedAssets();
    if (cutShort) {
      show(cutShortMessage(seconds));
    } else if (FadeMessanger && FadeMessanger->shown()) {
      FadeMessanger->Off();
    }
  } else if (tooLong) {
    show("The audio is too long.\nLoad a shorter audio");
    qv::log::warning("iTunes: " + path_ + ": " + result.error);
  } else {
    show("No data in an audio file.\nLoad an another audio");
    // The user's own file: it is never deleted, whatever the line says.
    qv::log::warning("temp zerofile with zero sampled. going to delete it: " + path_);
    if (!result.error.empty()) qv::log::warning("iTunes: " + result.error);
  }
  end();
}

std::string iTunes::cutShortMessage(double seconds) const {
  // The share of the data chunk that arrived; a file that is complete on disk but whose
  // samples stop early counts as not all read.
  int percent = 99;
  if (dataDeclared_ > 0 && dataPresent_ >= 0) percent = int(dataPresent_ * 100 / dataDeclared_);
  percent = std::clamp(percent, 0, 99);
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds);
  std::string text = say("import.cut", "{file} is cut short: only {seconds} s ({percent}%) of it could be read");
  const auto put = [&text](const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
  };
  put("{file}", std::filesystem::path(path_).filename().string());
  put("{seconds}", secondsText);
  put("{percent}", std::to_string(percent));
  return text;
}

void iTunes::end() {
  request_.reset();
  stage_ = Stage::Idle;
  showSlot(slot_, false);
  iTunesClose();
}

void iTunes::showSlot(int slot, bool loadingNow) {
  if (!showPad) return;
  if (loadingNow) {
    showPad(slot, PadShows::Loading, path_);
    return;
  }
  const qv::ClipPtr clip = group.clipAt ? group.clipAt(slot) : nullptr;
  if (clip && !clip->name().empty()) {
    showPad(slot, PadShows::File, clip->name());
  } else {
    showPad(slot, PadShows::Import, "");
  }
}

std::string iTunes::say(const std::string& key, const std::string& english) const {
  if (!word) return english;
  std::string text = word(key, english);
  return text.empty() ? english : text;
}

void iTunes::waitForDecoder() {
  if (decoded_.valid()) decoded_.wait();
}

void iTunes::show(const std::string& text) {
  if (FadeMessanger) FadeMessanger->show(text);
}

void iTunes::stopTunes() {
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt(s, 0);
}

// Schedules the reset with a delay of 1.0; iClose then zeroes the setting under `s` through
// stopTunes.
void iTunes::iTunesClose() { invoke("iClose", 1.0f, [this] { iClose(); }); }

void iTunes::iClose() { stopTunes(); }

// The int stored under the group's name, zeroed in onCreate, is the switch: 1 plays the source and
// shows child 0, another value or no Settings stops it and hides child 0.
void iTunes::OnPressDown1() {
  auto* settings = runtime().service<qv::Settings>();
  fi = settings ? settings->getInt(object().name(), 0) : 0;
  if (auto* source = object().getComponent<qv::AudioSource>()) {
    if (fi == 1) {
      source->play();
    } else {
      source->stop();
    }
  }
  if (qv::Object* first = object().child(0)) first->setActive(fi == 1);
}

void iTunes::fileWasExportedFromLibrary(const std::string& path) {
  qv::log::debug("Was Exported to " + path);
  std::string message;
  if (path.empty()) {
    message = "Could not export an audio file";
  } else if (endsWith(path, "mp3") || endsWith(path, "wav")) {
    qv::log::debug("temp file was exported. going to load it now");
    load(path);
    return;
  } else {
    message = "Select mp3 or WAV audio...";
  }
  show(message);
  qv::log::warning(message);
  iTunesClose();
}
