// Draws Dear ImGui's output on an SDL_Renderer with SDL_RenderGeometryRaw: the font atlas as
// an SDL texture, every draw command with its clip rectangle. Debian's Dear ImGui (1.86) ships
// no backend for SDL_Renderer, so this is ours. Uses the ImGui context that is current when
// it is called. Main thread.
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;

namespace qv::render {

class ImGuiSdlBackend {
 public:
  explicit ImGuiSdlBackend(SDL_Renderer* renderer);
  ~ImGuiSdlBackend();
  ImGuiSdlBackend(const ImGuiSdlBackend&) = delete;
  ImGuiSdlBackend& operator=(const ImGuiSdlBackend&) = delete;

  // Builds the font atlas texture of the current context; call after adding fonts.
  bool createFontTexture();
  void renderDrawData(const ImDrawData* data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* fontTexture_ = nullptr;
};

}  // namespace qv::render
