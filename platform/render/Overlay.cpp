/*
 * Runs a private ImGui context on top of an SDL renderer. SDL events are stored as input state
 * between frames, beginFrame hands them to ImGui, the caller then issues its widgets, endFrame
 * turns them into draw data and render draws that through the backend. The return value of the
 * event handler tells the caller whether the overlay claims the event. Methods that touch ImGui
 * make this context current and, apart from the constructor, do not put the former one back, so
 * users of another context must set theirs again.
 */
#include "platform/render/Overlay.h"

#include <SDL.h>
#include <imgui.h>

#include <filesystem>

#include "platform/log/Log.h"
#include "platform/render/FontResolver.h"

namespace qv::render {
namespace {

// ImGui counts left, right, middle as 0, 1, 2, while SDL numbers the middle button before the
// right one. The result indexes the three-element button arrays, so -1 must be rejected by the
// caller.
int buttonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

Overlay::Overlay(SDL_Renderer* renderer, const std::string& fontFamily, float fontSize)
    : renderer_(renderer) {
  IMGUI_CHECKVERSION();
  // Remembered because building the overlay should not switch the context of a caller who already
  // has one.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // The overlay keeps no files of its own: no window layout file, no log file.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "quorvel_sdl";
  // Pairs ImGui's navigation and editing keys with the SDL scancode under which the event handler
  // stores their state. The letters serve the text field shortcuts, such as copy, paste and undo.
  const int keys[][2] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},
                         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                         {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                         {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                         {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
                         {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
                         {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
                         {ImGuiKey_Home, SDL_SCANCODE_HOME},
                         {ImGuiKey_End, SDL_SCANCODE_END},
                         {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
                         {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                         {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                         {ImGuiKey_Space, SDL_SCANCODE_SPACE},
                         {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                         {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
                         {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
                         {ImGuiKey_A, SDL_SCANCODE_A},
                         {ImGuiKey_C, SDL_SCANCODE_C},
                         {ImGuiKey_V, SDL_SCANCODE_V},
                         {ImGuiKey_X, SDL_SCANCODE_X},
                         {ImGuiKey_Y, SDL_SCANCODE_Y},
                         {ImGuiKey_Z, SDL_SCANCODE_Z}};
  for (const auto& k : keys) io.KeyMap[k[0]] = k[1];

  FontResolver resolver;
  // This reference points into the local resolver's cache, so it is usable only within the
  // constructor.
  const ResolvedFont& resolved = resolver.resolve(fontFamily);
  std::error_code ec;
  // Checked beforehand because ImGui asserts on a font file it cannot load.
  if (!resolved.path.empty() && std::filesystem::is_regular_file(resolved.path, ec)) {
    // Cyrillic as well as Latin: log lines quote words of every shipped language.
    font_ = io.Fonts->AddFontFromFileTTF(resolved.path.c_str(), fontSize, nullptr,
                                         io.Fonts->GetGlyphRangesCyrillic());
  }
  if (!font_) {
    log::warning("Overlay: using the built-in font");
    font_ = io.Fonts->AddFontDefault();
  }
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 6;
  style.FrameRounding = 4;
  style.ScrollbarRounding = 4;

  // Must follow both SetCurrentContext and the font setup: the backend writes its flags to the
  // current context, and the atlas is built from the fonts added so far.
  backend_ = std::make_unique<ImGuiSdlBackend>(renderer_);
  if (!backend_->createFontTexture()) log::error("Overlay: no font texture; overlay text will not show");
  // With no earlier context, this one stays current.
  ImGui::SetCurrentContext(previous ? previous : context_);
}

Overlay::~Overlay() {
  // Needed first, as EndFrame acts on the current context. Destroying that context leaves none
  // current.
  makeCurrent();
  if (inFrame_) ImGui::EndFrame();
  backend_.reset();
  ImGui::DestroyContext(context_);
}

void Overlay::makeCurrent() const { ImGui::SetCurrentContext(context_); }

bool Overlay::wantsMouse() const {
  makeCurrent();
  // ImGui works this flag out in NewFrame, so the answer reflects the latest beginFrame, not
  // events that came after it.
  return ImGui::GetIO().WantCaptureMouse;
}

bool Overlay::wantsKeyboard() const {
  makeCurrent();
  return ImGui::GetIO().WantCaptureKeyboard;
}

bool Overlay::onSdlEvent(const SDL_Event& event) {
  makeCurrent();
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      return false;  // hover is never taken away from the interface
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int i = buttonIndex(event.button.button);
      if (i < 0) return false;
      // The position is taken from the click as well, so it lands correctly even if no motion
      // event came before it.
      io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // A press is noted separately from the held state, and a release clears only the latter. A
      // click that starts and ends between two frames would otherwise go unseen.
      if (down) pressed_[i] = true;
      held_[i] = down;
      return io.WantCaptureMouse;
    }
    case SDL_MOUSEWHEEL:
      // Added up, since several wheel events may arrive before one frame: two steps of 1 scroll by
      // 2.
      io.MouseWheel += static_cast<float>(event.wheel.y);
      io.MouseWheelH += static_cast<float>(event.wheel.x);
      return io.WantCaptureMouse;
    case SDL_TEXTINPUT:
      io.AddInputCharactersUTF8(event.text.text);
      return io.WantTextInput;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int scancode = event.key.keysym.scancode;
      // The scancode is used directly as an index, so it is checked against the size of ImGui's
      // array.
      if (scancode >= 0 && scancode < IM_ARRAYSIZE(io.KeysDown))
        io.KeysDown[scancode] = event.type == SDL_KEYDOWN;
      // Modifiers are read afresh from each key event, press or release, so they follow SDL's view
      // even if an earlier event was missed.
      const Uint16 mod = event.key.keysym.mod;
      io.KeyShift = (mod & KMOD_SHIFT) != 0;
      io.KeyCtrl = (mod & KMOD_CTRL) != 0;
      io.KeyAlt = (mod & KMOD_ALT) != 0;
      io.KeySuper = (mod & KMOD_GUI) != 0;
      return io.WantCaptureKeyboard;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window has the focus send no key-up here; telling ImGui about
      // the loss lets it drop the ones it thinks are held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) io.AddFocusEvent(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) io.AddFocusEvent(true);
      return false;
    default:
      return false;
  }
}

void Overlay::beginFrame(float deltaSeconds) {
  makeCurrent();
  // Closes a frame that was begun but never ended; its widgets are dropped without being drawn.
  if (inFrame_) ImGui::EndFrame();
  ImGuiIO& io = ImGui::GetIO();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // At least 1 x 1, which also covers a failed size query, as w and h then stay 0.
  io.DisplaySize = ImVec2(static_cast<float>(w > 0 ? w : 1), static_cast<float>(h > 0 ? h : 1));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui asserts on a time step that is not positive, so a step of 0 counts as 1/60 second.
  io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.f / 60.f;
  for (int i = 0; i < 3; ++i) {
    // Press and release before this frame: pressed_ is true and held_ false, so the button reads
    // down now and up in the next frame, which ImGui sees as a click.
    io.MouseDown[i] = pressed_[i] || held_[i];
    pressed_[i] = false;
  }
  ImGui::NewFrame();
  inFrame_ = true;
  // The new frame invalidates the old draw data, so render does nothing until endFrame has run.
  rendered_ = false;
}

void Overlay::endFrame() {
  if (!inFrame_) return;
  makeCurrent();
  // Render ends the frame itself, so no separate EndFrame call is needed here.
  ImGui::Render();
  inFrame_ = false;
  rendered_ = true;
}

void Overlay::render() {
  // The draw data stays usable until the next beginFrame, so calling this twice draws the same
  // frame twice.
  if (!rendered_) return;
  makeCurrent();
  backend_->renderDrawData(ImGui::GetDrawData());
}

}  // namespace qv::render
