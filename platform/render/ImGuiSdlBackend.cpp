/*
 * Uploads ImGui's font atlas as an SDL texture and replays ImGui's draw lists on the renderer. The
 * constructor announces support for vertex offsets, which the drawing loop then has to honour. The
 * atlas texture is stored in ImGui as a texture ID, comes back through the draw commands and is
 * cast to an SDL texture again. The constructor and the atlas upload work on the current ImGui
 * context, so the right one must be set before either is called.
 */
#include "platform/render/ImGuiSdlBackend.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/log/Log.h"

namespace qv::render {

// ImGui packs a vertex colour as IM_COL32, bytes R, G, B, A in memory, which is SDL_Color's
// layout; the colours are therefore handed to SDL in place.
static_assert(sizeof(SDL_Color) == sizeof(ImU32));

ImGuiSdlBackend::ImGuiSdlBackend(SDL_Renderer* renderer) : renderer_(renderer) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "quorvel_sdlrenderer";
  // Meshes over 64K vertices arrive as several commands with vertex offsets.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

ImGuiSdlBackend::~ImGuiSdlBackend() {
  // The texture belongs to the renderer as well, so this object must be destroyed while the
  // renderer still exists.
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

bool ImGuiSdlBackend::createFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  if (!pixels || w <= 0 || h <= 0) return false;
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
  // ABGR8888 names the order within a 32-bit integer; on a little-endian machine the bytes in
  // memory are R, G, B, A, as ImGui delivers them.
  fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!fontTexture_) {
    log::error(std::string("Overlay: cannot make the font texture: ") + SDL_GetError());
    return false;
  }
  SDL_UpdateTexture(fontTexture_, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(fontTexture_, SDL_ScaleModeLinear);
  // Text commands carry this ID, so it must be set before the frame whose draw data is to be
  // rendered.
  io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_));
  return true;
}

void ImGuiSdlBackend::renderDrawData(const ImDrawData* data) {
  // Valid is set by ImGui::Render and cleared by the next NewFrame, so stale data is not drawn.
  if (!data || !data->Valid || data->CmdListsCount == 0) return;
  const ImVec2 origin = data->DisplayPos;
  const ImVec2 scale = data->FramebufferScale.x > 0 ? data->FramebufferScale : ImVec2(1, 1);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);

  // The overlay draws on top of whatever the app set up; its clip is put back afterwards.
  const SDL_bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_Rect oldClip{};
  SDL_RenderGetClipRect(renderer_, &oldClip);

  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback) {
        // ResetRenderState is a marker value, not a real function, and calling it would crash.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles are in ImGui's display space as left, top, right, bottom. They are moved
      // to the origin, scaled and cut to the output: on an 800 pixel wide output, 700 to 900
      // becomes x 700, width 100.
      const float x0 = std::max(0.f, (cmd.ClipRect.x - origin.x) * scale.x);
      const float y0 = std::max(0.f, (cmd.ClipRect.y - origin.y) * scale.y);
      const float x1 = std::min(static_cast<float>(outW), (cmd.ClipRect.z - origin.x) * scale.x);
      const float y1 = std::min(static_cast<float>(outH), (cmd.ClipRect.w - origin.y) * scale.y);
      if (x1 <= x0 || y1 <= y0) continue;
      const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(x1 - x0)),
                          static_cast<int>(std::ceil(y1 - y0))};
      SDL_RenderSetClipRect(renderer_, &clip);

      const ImDrawVert* first = vertices + cmd.VtxOffset;
      // Indices count from the command's vertex offset, so only the vertices after it are
      // available: 70000 vertices with offset 65000 leave 5000.
      const int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      const auto* bytes = reinterpret_cast<const char*>(first);
      // Position, colour and texture coordinate are read from the same interleaved vertices, which
      // is why all three strides are the size of a whole vertex.
      SDL_RenderGeometryRaw(
          renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
          reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
          reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
          reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert), vertexCount,
          indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  // A null rectangle turns clipping off, which differs from restoring an empty one.
  SDL_RenderSetClipRect(renderer_, hadClip ? &oldClip : nullptr);
}

}  // namespace qv::render
