// The import group's loader (on the group object "I", beside its Player): a tap on an empty
// import pad, or a press held for more than 1 s on any of them, opens the file browser; the
// picked file is read through a file:// request, checked, decoded on a worker thread and put
// into the clip slot of the pad that was pressed when the load began. Messages about the load
// show on the message box (`FadeMessanger`). A file whose path, size and modification time
// have not changed since it was loaded into its slot is not decoded again.
//
// One load runs at a time: while it runs its pad shows that it loads, and a tap or long press
// on an import pad opens no browser but says to wait. A run rendered offline (--out) finishes
// a load it started in the next frame, so a seed renders the same bytes every time. A file
// cut short is loaded as far as it goes, with a message naming it and how much was read.
//
// The group is reached through `group` (filled by the wiring layer: this subsystem does not
// know the loop engine). The user's file is only ever read.
//
// Main thread only; the decoder runs on a thread of its own, one load at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Runtime.h"
#include "platform/net/WebRequest.h"

namespace qv {
class Object;
}  // namespace qv

class Messenger;

class iTunes : public qv::Component {
 public:
  static constexpr const char* tempMP3filename = "temp.mp3";
  static constexpr const char* tempWAVfilename = "temp.wav";
  // The longest decoded import: 20 minutes of 44.1 kHz stereo.
  static constexpr int64_t kMaxDecodedSamples = int64_t(20) * 60 * 44100 * 2;

  // What the loader needs of its pad group.
  struct Group {
    std::function<qv::ClipPtr(int slot)> clipAt;
    std::function<void(int slot, qv::ClipPtr clip)> store;
    // The clip on the group's audio source now.
    std::function<qv::ClipPtr()> current;
    // Stops the group and sets its current pad off.
    std::function<void()> stop;
    // The mix is being recorded to a file.
    std::function<bool()> mixRecording;
  };

  // What a pad's caption shows: its own word (IMPORT), that it loads, or the file on it.
  enum class PadShows { Import, Loading, File };

  Messenger* FadeMessanger = nullptr;
  // Shows `what` on the caption of pad `slot` (`path`: the file, for PadShows::File). Set by
  // the scene; empty leaves the captions alone.
  std::function<void(int slot, PadShows what, const std::string& path)> showPad;
  // The text of a message in the interface's language ({file}, {seconds} and {percent} stand
  // for values); empty shows `english`.
  std::function<std::string(const std::string& key, const std::string& english)> word;
  std::string sdCard = "icon-sdcard";
  // The text every pad's "name" shows on creation; empty leaves the captions alone.
  std::string padCaption = "SDCARD";
  int fi = 0;
  int fiTunes = 0;
  int maxMinutes = 10;
  float micTimer = 0;
  bool isPressed_mic = false;
  int inumber = 0;
  qv::Object* dialog_root = nullptr;
  qv::Template fileDialog_template;
  std::string s;
  Group group;
  int64_t maxDecodedSamples = kMaxDecodedSamples;
  // Finish a load in the frame after it began, waiting for the read and the decode: set on
  // creation for a run whose audio renders offline (--out, test worlds), where a load must not
  // land at a time that depends on a thread's speed.
  bool waitForLoads = false;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  void goTunes(int number);
  void goInvokeTunes(int number);
  void Invoker();
  void ShowOpenFileDialog();
  // The group starts playing the clip named `path`: reloads it into its slot unless the file
  // is unchanged since it was loaded.
  void toPlay(const std::string& path);
  // Starts loading `path` into slot `inumber`; false (and a message) while a load runs.
  bool load(const std::string& path);
  void stopTunes();
  void OnPressDown1();
  void iTunesClose();
  void iClose();

  // A file dropped on the screen: loads it when it landed on one of the group's pads.
  void takeDrop(qv::Vec2 screen, const std::string& path);

  void fileWasExportedFromLibrary(const std::string& path);
  void mediaPlayerCancelled() { iTunesClose(); }
  void mediaPlayerFinished(int /*s*/) { iTunesClose(); }

  bool loading() const { return stage_ != Stage::Idle; }
  // The slot being loaded (-1 when none is).
  int loadingSlot() const { return loading() ? slot_ : -1; }
  // Blocks until the decoder thread is done (tests and offline runs; the next frame lands it).
  void waitForDecoder();

 private:
  enum class Stage { Idle, Reading, Decoding };
  struct Loaded {
    std::string path;
    int64_t size = -1;
    int64_t modified = 0;
  };

  void show(const std::string& text);
  std::string say(const std::string& key, const std::string& english) const;
  std::string cutShortMessage(double seconds) const;
  // A tap or a long press while a load runs: says to wait; true when it did.
  bool refuseWhileLoading();
  // Runs the load on as far as it can go now; `wait`: to its end (an offline render).
  void advance(bool wait);
  void showSlot(int slot, bool loadingNow);
  void startRequest();
  void afterRead();
  void land(qv::DecodeResult result);
  void end();
  bool unchanged(int slot, const std::string& path) const;
  static Loaded stamp(const std::string& path);

  Stage stage_ = Stage::Idle;
  std::string path_;
  int slot_ = 0;
  int attempt_ = 0;
  int lastShownPercent_ = -1;
  // The WAV data chunk: the size its header gives and what of it was received.
  int64_t dataDeclared_ = -1, dataPresent_ = -1;
  // The browser this loader opened, while it shows: one at a time.
  qv::Object* browser_ = nullptr;
  uint64_t browserId_ = 0;
  std::unique_ptr<qv::WebRequest> request_;
  std::future<qv::DecodeResult> decoded_;
  std::vector<Loaded> loaded_;
};
