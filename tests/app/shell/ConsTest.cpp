// The developer console: its lines, its cap, the frame-rate read-out, the grave key, logging
// from other threads, and drawing on an overlay frame.
#include <gtest/gtest.h>
#include <imgui.h>

#include <thread>
#include <vector>

#include "app/shell/Cons.h"
#include "platform/engine/Runtime.h"
#include "tests/harness/World.h"

namespace qv {
namespace {

// Gives each test a running console with empty output. The first frame lets the console start up,
// and whatever was logged until then is cleared, so tests can compare the whole text.
class ConsTest : public ::testing::Test {
 protected:
  ConsTest() : world({.audio = false}) {
    world.build([&](Runtime& rt) { cons = rt.createObject("Console")->addComponent<Cons>(); });
    world.frame();
    cons->output.clear();
  }

  test::World world;
  Cons* cons = nullptr;
};

TEST_F(ConsTest, EachMessageIsOneLineWithItsLevelName) {
  log::warning("Wrong Key!");
  log::info("first line\nsecond line");
  log::error("100% sure: %s %n");
  log::write(log::Level::Assert, "a");
  log::write(log::Level::Exception, "b");
  // Messages sent through the log functions are read only after a frame has run, unlike those
  // given to HandleLog directly.
  world.frame();
  EXPECT_EQ(cons->output,
            "Warning: Wrong Key!\n"
            "Log: first line\nsecond line\n"
            "Error: 100% sure: %s %n\n"
            "Assert: a\n"
            "Exception: b\n");
  // Five messages but six lines, as the newline inside the second one counts. The percent signs
  // come through untouched, so message text is not used as a format string.
  EXPECT_EQ(cons->lineCount(), 6u);
  // The position is set far beyond any real height, which leaves it to the panel to stop at the
  // bottom.
  EXPECT_GT(cons->scroll.y, 1e9f) << "scrolled to the newest line";
}

TEST_F(ConsTest, StartingTheConsoleSetsThirtyFpsAndTheGraveKeyTogglesThePanel) {
  EXPECT_EQ(world.runtime().time().targetFrameRate, Cons::kTargetFrameRate);
  EXPECT_TRUE(cons->consoleishidden) << "a console placed with the flag false starts visible";
  world.key(Key::BackQuote, true);
  world.frame();
  EXPECT_FALSE(cons->consoleishidden);
  // The key is released for a frame so that the next press counts as a new one.
  world.key(Key::BackQuote, false);
  world.frame();
  world.key(Key::BackQuote, true);
  world.frame();
  EXPECT_TRUE(cons->consoleishidden);
}

TEST(ConsFps, TheReadOutIsOneOverTheFrameTime) {
  EXPECT_EQ(Cons::fpsText(0.04f), "FPS = 25.0");
  EXPECT_EQ(Cons::fpsText(1.f / 60), "FPS = 60.0");
  // A frame time of zero has no rate, so a dash is shown instead of the result of a division by
  // zero.
  EXPECT_EQ(Cons::fpsText(0), "FPS = -");
}

TEST_F(ConsTest, OnlyTheNewestLinesAreKept) {
  const size_t extra = 10;
  // Calls the handler directly, so no frames are needed. Ten messages too many push out m0 to m9,
  // and the text must then begin with m10.
  for (size_t i = 0; i < Cons::kMaxLines + extra; ++i) cons->HandleLog("m" + std::to_string(i), "", log::Level::Info);
  EXPECT_EQ(cons->lineCount(), Cons::kMaxLines);
  EXPECT_EQ(cons->output.rfind("Log: m" + std::to_string(extra) + "\n", 0), 0u);
  EXPECT_NE(cons->output.find("Log: m" + std::to_string(Cons::kMaxLines + extra - 1) + "\n"), std::string::npos);
  // A message of two lines has to push out two old ones to keep the cap, and the stack text is cut
  // to its own limit in bytes.
  cons->HandleLog("two\nlines", std::string(Cons::kMaxStackBytes + 5, 's'), log::Level::Info);
  EXPECT_EQ(cons->lineCount(), Cons::kMaxLines);
  EXPECT_EQ(cons->stack.size(), Cons::kMaxStackBytes);
}

TEST_F(ConsTest, OtherThreadsMayLogWhileTheConsoleComesAndGoes) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  // All threads are done before the frame runs, so their 4 times 100 messages must all be there,
  // in whatever order they arrived.
  for (std::thread& t : threads) t.join();
  world.frame();
  EXPECT_EQ(cons->lineCount(), 400u);

  // Destroyed while a thread keeps logging: the sanitizer build catches any late touch.
  std::atomic<bool> stop{false};
  // The thread uses stop by reference, so it has to be joined before the test returns.
  std::thread noisy([&] {
    while (!stop) log::info("still talking");
  });
  // Frames run on after the removal while the thread is still logging, so messages keep arriving
  // during and after the console's teardown.
  cons->object().destroy();
  world.frame();
  world.frame();
  stop = true;
  noisy.join();
}

TEST_F(ConsTest, DrawsThePanelAndTheReadOutOnAnOverlayFrame) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(540, 960);
  // Keeps ImGui from reading or writing its settings file, so window positions of an earlier run
  // cannot affect the test.
  io.IniFilename = nullptr;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // No renderer is attached here, so the font atlas has to be built by hand before the first ImGui
  // frame; the pixels themselves are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  log::warning("shown %s as text");
  world.frame(0.04);
  auto drawnLists = [&] {
    for (int pass = 0; pass < 2; ++pass) {  // a new window shows from its second frame
      ImGui::NewFrame();
      world.runtime().drawOverlay();
      ImGui::Render();
    }
    // The draw data belongs to ImGui and holds only until the next frame, so just the number of
    // lists is handed back.
    ImDrawData* data = ImGui::GetDrawData();
    EXPECT_GT(data->TotalVtxCount, 0);
    return data->CmdListsCount;
  };
  const int shown = drawnLists();
  cons->ShowHideConsole();
  const int hidden = drawnLists();
  EXPECT_GE(hidden, 1) << "the read-out is drawn with the panel hidden";
  // The visible panel must add at least one draw list of its own to that of the read-out.
  EXPECT_GT(shown, hidden);
  ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace qv
