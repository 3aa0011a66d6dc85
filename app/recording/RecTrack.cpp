/*
 * Runs one row of the recordings list: shows its slot, plays the slot's file, and hands delete and
 * share requests on. Play starts LoadAudioFile, which waits for a worker's decode, gives the clip
 * to the source and calls changeState; from then on onFrame moves the bar and the position text
 * until the clip ends. Stopping drops the clip, so the bar's fill is what carries the position to
 * the next start. The length probe is a separate worker job, started by showLength and collected
 * by onFrame.
 */
#include "app/recording/RecTrack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <system_error>

#include "app/recording/RecPanel_Scr.h"
#include "app/recording/RecordingRow.h"
#include "app/recording/RecordingSlots.h"
#include "app/recording/RecordingShare.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using qv::app::RecordingShare;
using qv::app::RecordingSlots;

namespace {

qv::Object* childNamed(qv::Object& o, const char* name) {
  for (size_t i = 0; i < o.childCount(); ++i)
    if (o.child(i)->name() == name) return o.child(i);
  return nullptr;
}

// Minutes are not wrapped into hours and negative input counts as 0: 125.9 gives "02:05", 3725
// gives "62:05".
std::string positionText(double seconds) {
  const auto whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

void RecTrack::onCreate() {
  au = object().getComponent<qv::AudioSource>();
  // Parts that are already set are kept; the rest are looked up by name among the direct children.
  // One that is not found stays null, which is why the other methods test each part before using
  // it.
  if (!Progress) {
    if (qv::Object* p = childNamed(object(), "Progress")) Progress = p->getComponent<qv::ui::Sprite>();
  }
  if (!Obj_play_button) Obj_play_button = childNamed(object(), "PlayButton");
  if (!pathLabel) pathLabel = childNamed(object(), "Label");
  if (!delShare) delShare = childNamed(object(), "DelShare");
  if (!duration) {
    if (qv::Object* d = childNamed(object(), "Duration")) duration = d->getComponent<qv::ui::Label>();
  }
  if (!length) {
    if (qv::Object* l = childNamed(object(), "Length")) length = l->getComponent<qv::ui::Label>();
  }
  // While Tex_play is still empty this leaves the button's picture alone, so the template's own
  // picture can be read into Tex_play below.
  changeState(kPaused);
  if (auto* label = pathLabel ? pathLabel->getComponent<qv::ui::Label>() : nullptr) {
    label->setSpacingX(3);
    label->setFont("Arial");
    label->setFontSize(40);
    label->setFontStyle(qv::ui::FontStyle::Bold);
  }
  if (auto* button = Obj_play_button ? Obj_play_button->getComponent<qv::ui::Sprite>() : nullptr)
    Tex_play = button->spriteName();
  if (Progress) Progress->setFillAmount(0);
}

void RecTrack::setPlayPicture(const std::string& sprite) {
  auto* button = Obj_play_button ? Obj_play_button->getComponent<qv::ui::Sprite>() : nullptr;
  // onFrame calls this on every playing frame, so the sprite is only touched when the picture
  // really changes.
  if (button && button->spriteName() != sprite) button->setSpriteName(sprite);
}

void RecTrack::showPosition(double seconds) {
  if (duration) duration->setText(positionText(seconds));
}

std::string RecTrack::title() const {
  auto* label = pathLabel ? pathLabel->getComponent<qv::ui::Label>() : nullptr;
  return label ? label->text() : std::string();
}

// For an empty slot showSlotOnRow destroys the row; showLength then finds the slot not taken and
// starts no probe. Num has to be set first because showLength reads it.
void RecTrack::SetNum(int N) {
  if (au && au->isPlaying()) au->stop();
  Num = N;
  qv::app::recording::showSlotOnRow(object(), pathLabel, N);
  showLength();
}

void RecTrack::showLength() {
  if (!length) return;
  // Cleared first, so a renumbered row does not show the previous recording's length while the
  // probe runs.
  length->setText("");
  auto* settings = runtime().service<qv::Settings>();
  if (!settings || !RecordingSlots::taken(*settings, Num)) return;
  // A renumbered row asks again; the previous answer is waited for first (a header is small).
  if (lengthProbe_.valid()) lengthProbe_.wait();
  // The header is read on a worker: the main thread opens no file.
  lengthProbe_ = std::async(std::launch::async, [path = RecordingSlots::path(*settings, Num)] {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
      qv::AudioProbe missing;
      missing.error = "no such file";
      return missing;
    }
    return qv::AudioDecoder::probeFile(path);
  });
}

void RecTrack::onDestroy() {
  // Waiting on a future without a job is undefined, hence the valid() test. The wait keeps the
  // worker from outliving the row.
  if (lengthProbe_.valid()) lengthProbe_.wait();
}

void RecTrack::Play() {
  // A press during a decode is ignored, so a row never has two decodes running.
  if (loading_) return;
  if (au && au->isPlaying()) {
    changeState(kPaused);
    return;
  }
  for (qv::Object* o : runtime().findWithTag("demos")) {
    auto* other = o->getComponent<RecTrack>();
    auto* source = o->getComponent<qv::AudioSource>();
    // Pausing also releases the other row's clip, while its bar keeps the place for its next
    // start.
    if (other && source && source->clip()) other->changeState(kPaused);
  }
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  const std::string path = RecordingSlots::path(*settings, Num);
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    qv::log::warning("Recording: " + qv::log::printable(path) + " is not there any more");
    return;
  }
  startSequence(LoadAudioFile(path));
}

void RecTrack::RePlay() {
  // With the bar at 0, the start that follows the decode in Play begins at the beginning.
  if (Progress) Progress->setFillAmount(0);
  // A playing row starts over instead of pausing.
  if (au && au->isPlaying()) {
    au->setTime(0);
    showPosition(0);
    return;
  }
  Play();
}

// kPaused and kFinished take the same path and leave the bar alone; a caller that wants it back at
// the start empties it afterwards.
void RecTrack::changeState(int state) {
  if (state == kPlaying) {
    if (delShare) delShare->setActive(false);
    if (duration) duration->object().setActive(true);
    if (!au || !au->clip()) {
      showPosition(0);
      return;
    }
    const double length = au->clip()->length();
    // The bar decides where playback starts: a fill of 0.25 on a 200 second clip starts at 50
    // seconds, and a row without a bar starts at 0.
    const double position = std::clamp(length * (Progress ? Progress->fillAmount() : 0.0), 0.0, length);
    au->setTime(position);
    showPosition(position);
    au->play();
    setPlayPicture(Tex_stop);
    return;
  }
  if (delShare) delShare->setActive(true);
  if (duration) duration->object().setActive(false);
  // The decoded recording is only needed while the row plays: a stopped row lets it go, and
  // its next start decodes the file again from the bar's position.
  if (au && au->clip()) {
    au->stop();
    au->setClip(nullptr);
  }
  if (!Tex_play.empty()) setPlayPicture(Tex_play);
}

void RecTrack::onFrame() {
  // A zero wait only polls, so the frame is not held up. get() empties the future, so each probe
  // is handled once.
  if (lengthProbe_.valid() && lengthProbe_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    const qv::AudioProbe probe = lengthProbe_.get();
    // A file whose end is damaged still has a length worth showing; a missing one has none.
    if (length && probe.rate > 0 && probe.frames >= 0) {
      // 5512500 frames at a rate of 44100 are 125 seconds, shown as "02:05".
      length->setText(positionText(double(probe.frames) / probe.rate));
    } else if (length) {
      length->setText("--:--");
    }
  }
  if (!au || !au->clip()) return;
  const double length = au->clip()->length();
  if (au->isPlaying()) {
    setPlayPicture(Tex_stop);
    const double position = au->time();
    // The row is stopped just before the clip's end. On a 10 second clip the bar is shown full
    // after 9.94 seconds, and after 9.965 the row stops and the bar empties.
    if (position > length - 0.035) {
      changeState(kPaused);
      if (Progress) Progress->setFillAmount(0);
      return;
    }
    if (Progress) Progress->setFillAmount(length > 0 ? static_cast<float>(position / length) : 0.0f);
    showPosition(position);
    if (position > length - 0.06 && Progress) Progress->setFillAmount(1);
    return;
  }
  // Stopped on its own (the source ran off the clip's end).
  const double position = au->time();
  // A source that stands still at 4 of 10 seconds keeps its clip and bar; at 0 or after 9.9
  // seconds it counts as finished.
  if (position <= 0 || position > length - 0.1) {
    changeState(kFinished);
    if (Progress) Progress->setFillAmount(0);
  }
}

void RecTrack::SeekSlider() {
  // A stopped row usually holds no clip, and nothing is lost by returning: changeState reads the
  // moved bar at the next start.
  if (!au || !au->clip()) return;
  const double length = au->clip()->length();
  au->setTime(std::clamp(length * (Progress ? Progress->fillAmount() : 0.0), 0.0, length));
}

void RecTrack::Delete() {
  if (au && au->isPlaying()) changeState(kPaused);
  // Only the slot number is passed on; the file and the settings are untouched until the panel's
  // dialog is confirmed.
  if (RecPanel_Scr* panel = qv::app::recording::listOfRow(object())) panel->DeleteDialog(Num);
}

void RecTrack::Share() {
  auto* settings = runtime().service<qv::Settings>();
  if (!settings) return;
  const std::string path = RecordingSlots::path(*settings, Num);
  settings->setString("sharePath", path);
  // What the share did is said on screen either way: the path on the clipboard with no file
  // manager to open is a share of sorts, but the user has to know where the file went.
  const RecordingShare::Outcome done = RecordingShare::share(runtime(), settings->getString("sharePath"));
  RecPanel_Scr* panel = qv::app::recording::listOfRow(object());
  if (!panel) return;
  if (done.missing) {
    panel->showMessage(done.error);
  } else if (done.copied && done.opened) {
    panel->showMessage(panel->say("share.both", "The folder is open in the file manager and the file's path is on the clipboard"));
  } else if (done.opened) {
    panel->showMessage(panel->say("share.opened", "The folder is open in the file manager"));
  } else if (done.copied) {
    panel->showMessage(panel->say("share.copied", "No file manager could be opened: the file's path is on the clipboard"));
  } else {
    panel->showMessage(panel->say("share.failed", done.error));
  }
}

// The path is taken by value because the coroutine goes on after Play has returned and its local
// string is gone.
qv::Sequence RecTrack::LoadAudioFile(std::string path) {
  loading_ = true;
  auto job = RecordingSlots::decodeAsync(path);
  co_await qv::waitUntil([&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  qv::DecodeResult result = job.get();
  // Cleared before the result is checked, so a row whose decode failed can be pressed again.
  loading_ = false;
  if (!result.ok()) {
    qv::log::error("Recording: cannot play " + qv::log::printable(path) + ": " +
                   (result.error.empty() ? std::string("no audio") : result.error));
    co_return;
  }
  if (!au) co_return;
  // The clip must be on the source before changeState, which without one shows position 0 and does
  // not play.
  au->setClip(result.clip);
  changeState(kPlaying);
}
