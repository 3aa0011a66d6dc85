// Microphone capture through SDL2. start() opens a capture device and returns a mono clip that
// fills in the background (SDL's capture thread writes into it); position() is the current
// write position in frames; end() closes the device. With loop on, writing wraps to the start
// of the clip; with loop off it stops at the end (isRecording turns false).
// With SDL's "disk" audio driver the raw float file named in SDL_DISKAUDIOFILEIN is read as the
// microphone, which makes capture testable on a machine without one. No device: empty list.
// A test input replaces SDL altogether: the only device is "Test input", and captures on it
// fill from the given samples when pumpTestInput() is called (deterministic, for the harness,
// which pumps the frames of its virtual clock each frame).
// Main thread for every call; the capture callback runs on SDL's thread.
#pragma once

#include "platform/audio/Clip.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Microphone {
 public:
  Microphone();
  ~Microphone();
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;

  std::vector<std::string> devices();

  // device: a name from devices(), or "" for the default. A device that is recording already
  // is ended first. Returns nullptr (and logs why) if nothing opens or the arguments are bad
  // (seconds 1..3600, rate 8000..192000).
  ClipPtr start(std::string_view device, bool loop, int seconds, int rate);
  int64_t position(std::string_view device) const;
  // Frames the capture of `device` has published so far (a one-shot take that filled its clip
  // reports the clip's length; a looping one counts past its wrap only as the position). The
  // capture thread stores it with release ordering after the samples, and this loads it with
  // acquire: samples below it may be read, and are complete, while the capture goes on.
  int64_t written(std::string_view device) const;
  bool isRecording(std::string_view device) const;
  void end(std::string_view device);
  void endAll();

  static constexpr const char* kTestDevice = "Test input";
  // Mono samples, repeated for as long as captures run. Ends running captures.
  void setTestInput(std::vector<float> samples);
  void clearTestInput();
  bool hasTestInput() const { return !testInput_.empty(); }
  // Feeds the next frames of the test input to every capture on it.
  void pumpTestInput(int64_t frames);

 private:
  struct Capture {
    std::string device;
    uint32_t id = 0;
    ClipPtr clip;
    bool loop = false;
    std::atomic<int64_t> writePos{0};
    // Frames written since the start (not wrapped), published like writePos.
    std::atomic<int64_t> total{0};
    std::atomic<bool> recording{false};
  };
  static void callback(void* capture, uint8_t* stream, int bytes);
  static void write(Capture& capture, const float* in, int n);
  const Capture* find(std::string_view device) const;
  // A capture of `device` with its clip made (the clip is null when it could not be).
  static std::unique_ptr<Capture> newCapture(std::string_view device, bool loop, int seconds, int rate);
  bool ensureSdl();

  std::vector<std::unique_ptr<Capture>> captures_;
  bool sdlStarted_ = false;
  std::vector<float> testInput_;
  size_t testPos_ = 0;
};

}  // namespace qv
