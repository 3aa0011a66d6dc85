// Cost of the developer console at its line cap: taking one more log line (the oldest goes),
// and one overlay frame of the full panel (laid out and drawn by Dear ImGui on a headless
// context; the SDL drawing of the vertices is not included).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "app/shell/Cons.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace qv;

struct FullConsole {
  FullConsole() : runtime(clock) {
    log::setStderr(false);
    cons = runtime.createObject("Console")->addComponent<Cons>();
    clock.advance(1.0 / 60);
    runtime.step();
    for (size_t i = 0; i < Cons::kMaxLines; ++i)
      cons->HandleLog("preset loaded: House, 7 groups, 42 loops, line " + std::to_string(i), "", log::Level::Info);
  }
  ~FullConsole() { log::setStderr(true); }
  VirtualClock clock;
  Runtime runtime;
  Cons* cons = nullptr;
};

void BM_ConsoleLineAtCap(benchmark::State& state) {
  FullConsole c;
  const std::string line = "Wrong Key!";
  for (auto _ : state) c.cons->HandleLog(line, "", log::Level::Warning);
  state.counters["lines"] = static_cast<double>(c.cons->lineCount());
}
BENCHMARK(BM_ConsoleLineAtCap)->Unit(benchmark::kNanosecond);

void BM_ConsoleOverlayFrameAtCap(benchmark::State& state) {
  FullConsole c;
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(540, 960);
  io.DeltaTime = 1.f / 30;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  for (auto _ : state) {
    ImGui::NewFrame();
    c.runtime.drawOverlay();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
  state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
  ImGui::DestroyContext(context);
}
BENCHMARK(BM_ConsoleOverlayFrameAtCap)->Unit(benchmark::kMicrosecond);

}  // namespace
