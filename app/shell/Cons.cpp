#include "app/shell/Cons.h"

#include <imgui.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/engine/Input.h"
#include "platform/engine/Runtime.h"

namespace qv {

// Shared by the console and its log listener: the listener may still be running on another
// thread when the console goes away, so the inbox lives as long as either holds it.
struct Cons::Inbox {
  std::mutex mutex;
  std::deque<std::pair<log::Level, std::string>> queue;
  std::size_t dropped = 0;
};

Cons::Cons() : inbox_(std::make_shared<Inbox>()) {}

Cons::~Cons() {
  if (listener_) log::removeListener(listener_);
}

const char* Cons::levelName(log::Level level) {
  switch (level) {
    case log::Level::Error:
      return "Error";
    case log::Level::Assert:
      return "Assert";
    case log::Level::Warning:
      return "Warning";
    case log::Level::Debug:
    case log::Level::Info:
      return "Log";
    case log::Level::Exception:
      return "Exception";
  }
  return "Log";
}

std::string Cons::fpsText(float frameSeconds) {
  if (!(frameSeconds > 0)) return "FPS = -";
  char number[32];
  std::snprintf(number, sizeof number, "%.1f", 1.0 / static_cast<double>(frameSeconds));
  return std::string("FPS = ") + number;
}

void Cons::listen() {
  if (listener_) return;  // enabling again must not double every line
  std::shared_ptr<Inbox> inbox = inbox_;
  listener_ = log::addListener([inbox](log::Level level, const std::string& message) {
    std::lock_guard lock(inbox->mutex);
    // A thread that logs in a tight loop while frames stall cannot grow the queue without end:
    // past the kept lines the oldest waiting messages go.
    if (inbox->queue.size() >= kMaxLines) {
      inbox->queue.pop_front();
      ++inbox->dropped;
    }
    inbox->queue.emplace_back(level, message);
  });
}

void Cons::drain() {
  std::deque<std::pair<log::Level, std::string>> queue;
  std::size_t dropped = 0;
  {
    std::lock_guard lock(inbox_->mutex);
    queue.swap(inbox_->queue);
    std::swap(dropped, inbox_->dropped);
  }
  if (dropped > 0) {
    HandleLog("console: " + std::to_string(dropped) + " older messages were dropped", "", log::Level::Warning);
  }
  for (auto& [level, message] : queue) HandleLog(message, "", level);
}

void Cons::HandleLog(const std::string& logString, const std::string& stackTrace, log::Level type) {
  const std::size_t before = output.size();
  output += levelName(type);
  output += ": ";
  output += logString;
  output += '\n';
  for (std::size_t i = before; i < output.size(); ++i) {
    if (output[i] == '\n') ++lines_;
  }
  stack += stackTrace;
  trim();
  scroll.y = 1e10f;
  scrollToEnd_ = true;
}

void Cons::trim() {
  if (lines_ > kMaxLines) {
    std::size_t cut = 0;
    for (std::size_t extra = lines_ - kMaxLines; extra > 0; --extra) cut = output.find('\n', cut) + 1;
    output.erase(0, cut);
    lines_ = kMaxLines;
  }
  if (stack.size() > kMaxStackBytes) stack.erase(0, stack.size() - kMaxStackBytes);
}

void Cons::onEnable() { listen(); }

void Cons::onStart() {
  listen();
  runtime().timeSettings().targetFrameRate = kTargetFrameRate;
  ShowHideConsole();
}

void Cons::onFrame() {
  drain();
  if (runtime().input().keyDown(Key::BackQuote)) ShowHideConsole();
}

void Cons::onDestroy() {
  if (listener_) log::removeListener(listener_);
  listener_ = 0;
}

void Cons::ShowConsole() {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 5));
  ImGui::SetNextWindowSize(ImVec2(screen.x, static_cast<float>(static_cast<int>(screen.y) / 2)));
  ImGui::SetNextWindowBgAlpha(consoleskin.backgroundAlpha);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoCollapse;
  if (ImGui::Begin("Console", nullptr, flags)) {
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetTextLineHeightWithSpacing());  // room for FPS
    if (ImGui::BeginChild("ConsoleScroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
      ImGui::SetScrollX(scroll.x);
      // Log text is shown as it is, never read as a format string.
      ImGui::TextUnformatted(output.data(), output.data() + output.size());
      if (scrollToEnd_) {
        ImGui::SetScrollHereY(1.0f);
        scrollToEnd_ = false;
      }
      scroll = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    }
    ImGui::EndChild();
  }
  ImGui::End();
}

void Cons::onOverlay() {
  const ImVec4 text(consoleskin.text.r, consoleskin.text.g, consoleskin.text.b, consoleskin.text.a);
  ImGui::PushStyleColor(ImGuiCol_Text, text);
  if (consoleishidden) ShowConsole();
  // The read-out is drawn last so it stays in front of the panel.
  ImGui::SetNextWindowPos(ImVec2(8, 9));
  ImGui::SetNextWindowBgAlpha(consoleishidden ? 0.f : consoleskin.backgroundAlpha);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("ConsoleFps", nullptr, flags)) {
    const std::string fps = fpsText(runtime().time().unscaledDeltaTime);
    ImGui::TextUnformatted(fps.c_str());
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace qv
