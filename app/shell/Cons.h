// The developer console: every message of the platform log, one line each ("Warning: ...",
// "Log: ..." for the info level), shown on the overlay over the upper half of the window with
// the newest line in view, and a frame-rate read-out ("FPS = 25.0") that is always drawn.
// The grave key (`) shows and hides the log panel. Starting it sets the app's target frame
// rate to 30.
//
// Only the newest kMaxLines lines are kept. The log may be written from any thread: its
// listener only queues the message in a locked inbox that the console and the listener own
// together, and the main thread moves the queue into `output` once per frame. The listener
// is removed when the console is destroyed (the log waits for a delivery in progress), and
// log text is only ever shown as text, never used as a format.
//
// Main thread: hooks, HandleLog, drawing (onOverlay, while the overlay's frame is open).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/log/Log.h"

namespace qv {

// The look of the console on the overlay.
struct ConsoleSkin {
  float backgroundAlpha = 0.78f;
  Color text{0.92f, 0.94f, 0.97f, 1.f};
};

class Cons : public Component {
 public:
  static constexpr std::size_t kMaxLines = 2000;
  static constexpr std::size_t kMaxStackBytes = 64 * 1024;
  static constexpr int kTargetFrameRate = 30;

  Cons();
  ~Cons() override;

  bool consoleishidden = false;  // while true the log panel is drawn (toggled before the first frame)
  std::string output;            // captured messages, one per line
  std::string stack;             // captured stack traces, one after the other
  ConsoleSkin consoleskin;
  Vec2 scroll;                   // scroll position of the log panel (y far beyond = newest line)

  // The level names of the lines: Error, Assert, Warning, Log, Exception.
  static const char* levelName(log::Level level);
  // "FPS = " and 1 / frame seconds with one decimal ("FPS = 25.0" for 0.04 s).
  static std::string fpsText(float frameSeconds);

  // Appends one message (line breaks inside it stay) and scrolls to the end.
  void HandleLog(const std::string& logString, const std::string& stackTrace, log::Level type);
  void ShowHideConsole() { consoleishidden = !consoleishidden; }
  // Draws the log panel; only between the overlay's begin and end of a frame.
  void ShowConsole();

  std::size_t lineCount() const { return lines_; }

  void onEnable() override;
  void onStart() override;
  void onFrame() override;
  void onOverlay() override;
  void onDestroy() override;

 private:
  struct Inbox;
  void listen();
  void drain();
  void trim();

  std::shared_ptr<Inbox> inbox_;
  int listener_ = 0;
  std::size_t lines_ = 0;
  bool scrollToEnd_ = false;
};

}  // namespace qv
