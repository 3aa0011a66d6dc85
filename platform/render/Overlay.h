// The immediate-mode overlay (Dear ImGui) over the app's picture, for the developer console
// and other developer panels. Owns its own ImGui context, takes SDL's mouse, wheel, key and
// text events (as the window's event listener), and draws through ImGuiSdlBackend in window
// pixels.
//
// Per frame:  overlay.beginFrame(dt);  ...ImGui::Begin/Text/End...;  overlay.endFrame();
//             renderer.render(items);  overlay.render();  window.present();
// ImGui calls are allowed between beginFrame and endFrame. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/render/ImGuiSdlBackend.h"
#include "platform/render/Window.h"

struct ImGuiContext;
struct ImFont;

namespace qv::render {

class Overlay final : public WindowEventListener {
 public:
  // The font is found by family through fontconfig; ImGui's built-in font if that fails.
  explicit Overlay(SDL_Renderer* renderer, const std::string& fontFamily = "DejaVu Sans Mono",
                   float fontSize = 15);
  ~Overlay() override;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // Feeds one SDL event; true when the overlay wants it for itself (pointer over a panel,
  // keyboard focus in a text field).
  bool onSdlEvent(const SDL_Event& event) override;

  void beginFrame(float deltaSeconds);
  void endFrame();
  void render();

  bool inFrame() const { return inFrame_; }
  bool wantsMouse() const;
  bool wantsKeyboard() const;
  ImGuiContext* context() const { return context_; }
  ImFont* font() const { return font_; }

 private:
  void makeCurrent() const;

  SDL_Renderer* renderer_;
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  std::unique_ptr<ImGuiSdlBackend> backend_;
  bool inFrame_ = false;
  bool rendered_ = false;
  bool pressed_[3] = {false, false, false};  // clicks shorter than a frame still register
  bool held_[3] = {false, false, false};
};

}  // namespace qv::render
