/*
 * Checks how SDL input becomes engine input: the key table in both directions, the failure to open
 * a window without a display, and the pointer, key, focus and size state a window derives from
 * events. The window tests build SDL events by hand and pass them to the window, which writes into
 * one shared input, quit flag and result. Pointer and key state is read after beginFrame, so those
 * tests feed first, begin a frame and then check.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <set>

#include "platform/render/KeyMap.h"
#include "platform/render/Window.h"

namespace qv::render {
namespace {

TEST(KeyMap, EveryKeyHasItsOwnSdlKeyBothWays) {
  std::set<SDL_Keycode> codes;
  for (int k = 0; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    const SDL_Keycode code = KeyMap::toSdl(key);
    EXPECT_NE(code, SDLK_UNKNOWN) << keyName(key);
    // insert reports false for a code that is already in the set, so two engine keys mapped to one
    // SDL key fail here by name.
    EXPECT_TRUE(codes.insert(code).second) << keyName(key) << " shares its SDL key";
    EXPECT_EQ(KeyMap::fromSdl(code), key) << keyName(key);
  }
  EXPECT_EQ(KeyMap::fromSdl(SDLK_KP_ENTER), Key::Return);
  EXPECT_EQ(KeyMap::fromSdl(SDLK_CAPSLOCK), std::nullopt);
}

TEST(Window, NoDisplayMeansNoWindowAndAReason) {
  const char* display = std::getenv("DISPLAY");
  // The value is copied because the pointer from getenv may no longer be valid once unsetenv has
  // run.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // The fixture below sets this variable for the whole process. Without clearing it, the result
  // would depend on which test ran first.
  unsetenv("SDL_VIDEODRIVER");
  std::string error;
  // EXPECT rather than ASSERT, so that a failure still reaches the code that puts DISPLAY back.
  EXPECT_EQ(Window::open({}, &error), nullptr) << "SDL's invisible off-screen driver is not a display";
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  if (display) {
    setenv("DISPLAY", saved.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

// A real window on SDL's dummy video driver (no X needed, software drawing); events are fed
// the way SDL would deliver them.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    WindowOptions options;
    options.hidden = true;
    window = Window::open(options, &error);
    // The skip returns from SetUp at once and the test body does not run, so neither touches the
    // null window.
    if (!window) GTEST_SKIP() << "no off-screen video driver: " << error;
    window->pollEvents(input, quit);  // reports the first screen size
  }
  void feed(const SDL_Event& e) { window->handleEvent(e, input, quit, result); }
  // SDL_Event is a union: motion events carry their position in one member and button events in
  // another, so the type decides which one is filled.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode code, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  }
  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  std::unique_ptr<Window> window;
  Input input;
  bool quit = false;
  PollResult result;
};

TEST_F(WindowEvents, MouseIsOneTouchInScreenPixels) {
  EXPECT_EQ(input.screenWidth(), 540);
  EXPECT_EQ(input.screenHeight(), 960);
  feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  feed(mouse(SDL_MOUSEBUTTONDOWN, 101, 201, SDL_BUTTON_RIGHT));  // other buttons are not touches
  feed(mouse(SDL_MOUSEMOTION, 120, 230));
  feed(mouse(SDL_MOUSEBUTTONUP, 130, 240));
  input.beginFrame();
  const auto& events = input.pointerEvents();
  // Four events were fed but three are expected, since the right button adds none. ASSERT stops
  // the test before the indexing below could run past the end.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(events[0].position, (Vec2{100, 200}));
  EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(events[2].position, (Vec2{130, 240}));
}

TEST_F(WindowEvents, KeysWithoutAutoRepeat) {
  feed(key(SDL_KEYDOWN, SDLK_SPACE));
  feed(key(SDL_KEYDOWN, SDLK_SPACE, 1));
  feed(key(SDL_KEYDOWN, SDLK_CAPSLOCK));  // not an engine key: ignored
  input.beginFrame();
  EXPECT_TRUE(input.keyDown(Key::Space));
  EXPECT_TRUE(input.key(Key::Space));
  feed(key(SDL_KEYUP, SDLK_SPACE));
  // A second frame is needed to see the release: the key-up fed above shows as keyUp in this
  // frame, and the key no longer counts as held.
  input.beginFrame();
  EXPECT_TRUE(input.keyUp(Key::Space));
  EXPECT_FALSE(input.key(Key::Space));
}

TEST_F(WindowEvents, FocusLossReleasesWhatIsHeldAndCloseQuits) {
  feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  feed(key(SDL_KEYDOWN, SDLK_a));
  input.beginFrame();
  EXPECT_TRUE(input.pointerHeld());
  feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // No button or key release was fed, so the cleared pointer and key state can only come from the
  // focus loss.
  input.beginFrame();
  EXPECT_TRUE(result.focusLost);
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_FALSE(input.key(Key::A));
  feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(result.focusGained);
  EXPECT_FALSE(quit);
  feed(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(quit);
}

TEST_F(WindowEvents, ResizeUpdatesTheScreenSize) {
  // The window itself is resized and the event fed next carries no size, so the expected 700 has
  // to be read from the window.
  SDL_SetWindowSize(window->sdlWindow(), 700, 800);
  feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
  EXPECT_TRUE(result.resized);
  EXPECT_EQ(input.screenWidth(), window->width());
  EXPECT_EQ(input.screenHeight(), window->height());
  EXPECT_EQ(window->width(), 700);
}

class Swallower final : public WindowEventListener {
 public:
  // Returning true keeps the event from the input. The filter works per event: the press is held
  // back while the key fed after it still arrives.
  bool onSdlEvent(const SDL_Event& e) override { return e.type == SDL_MOUSEBUTTONDOWN; }
};

TEST_F(WindowEvents, AListenerCanKeepEventsFromTheInterface) {
  Swallower swallower;
  window->setEventListener(&swallower);
  feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  feed(key(SDL_KEYDOWN, SDLK_b));
  input.beginFrame();
  EXPECT_TRUE(input.pointerEvents().empty());
  EXPECT_TRUE(input.keyDown(Key::B));
}

}  // namespace
}  // namespace qv::render
