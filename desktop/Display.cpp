#include "desktop/Display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/shell/tutorialDJ.h"
#include "desktop/DisplayPacer.h"
#include "platform/log/Log.h"
#include "platform/render/DesktopScale.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UiRoot.h"

namespace qv::desktop {
namespace {

// Lays out the interface and takes its draw list; the renderer maps the virtual screen the
// scene chose for the window's shape.
void collect(Runtime& runtime, render::Renderer& renderer, std::vector<ui::DrawItem>& items) {
  items.clear();
  if (auto* root = runtime.service<ui::UiRoot>()) {
    root->collectDrawList(items);
    renderer.setVirtualSize(static_cast<float>(root->virtualWidth()), static_cast<float>(root->virtualHeight()));
  }
}

// Lays out the interface and draws it.
void drawInterface(Runtime& runtime, render::Renderer& renderer, std::vector<ui::DrawItem>& items) {
  collect(runtime, renderer, items);
  renderer.render(items);
}

// The renderer's text metrics serve every interface root from the first scene on; installed
// once, so labels are measured again only when they change. The display outlives the runtime.
void offerTextMetrics(Runtime& runtime, render::Renderer& renderer) {
  runtime.services().set<ui::TextMeasurer>(&renderer.textMeasurer());
}

class WindowDisplay final : public Display {
 public:
  WindowDisplay(std::unique_ptr<render::Window> window, Runtime& runtime, const Resources& resources,
                bool overlay)
      : window_(std::move(window)),
        renderer_(std::make_unique<render::Renderer>(window_->renderer(), resources.folder())),
        runtime_(runtime) {
    runtime_.input().setScreenSize(window_->width(), window_->height());
    renderer_->setPictureKept(window_->keepsPicture());
    offerTextMetrics(runtime_, *renderer_);
    // The developer overlay (--console) is made only when asked for: it costs a font atlas
    // and takes pointer events over its panels.
    if (overlay) {
      overlay_ = std::make_unique<render::Overlay>(window_->renderer());
      window_->setEventListener(overlay_.get());
    }
  }
  ~WindowDisplay() override {
    window_->setEventListener(nullptr);
    overlay_.reset();
    renderer_.reset();
    window_.reset();
  }

  bool pollEvents() override {
    if (!screenSaverOff_ && runtime_.app().sleepTimeout() == Application::kNeverSleep) {
      SDL_DisableScreenSaver();  // the app asked to keep the screen on
      screenSaverOff_ = true;
    }
    bool quit = false;
    render::PollResult r = window_->pollEvents(runtime_.input(), quit);
    if (r.focusLost) runtime_.setAppPaused(true);
    if (r.focusGained) runtime_.setAppPaused(false);
    // The window system may have lost what the window showed; draw and show all of it again.
    if (r.exposed || r.resized) renderer_->invalidatePicture();
    if (r.resized) renderer_->setPictureKept(window_->keepsPicture());
    if (r.input || r.exposed || r.resized) inputSincePicture_ = true;
    return !quit;
  }
  bool present() override {
    if (overlay_) {
      // The overlay draws over the picture every frame: whole frames, as before.
      overlay_->beginFrame(runtime_.time().unscaledDeltaTime);
      runtime_.drawOverlay();
      overlay_->endFrame();
      drawInterface(runtime_, *renderer_, items_);
      overlay_->render();
      window_->present();
      countPresent(runtime_.time().unscaledTime);
      return true;
    }
    // Small changes wait for their turn; the loop keeps running meanwhile, and the frame that
    // draws shows everything that changed since the last picture.
    const double now = runtime_.time().unscaledTime;
    if (!pacer_.due(now, inputSincePicture_)) return true;
    // Only what changed is drawn, and a frame in which nothing changed is neither drawn nor
    // shown: the window keeps the last picture.
    collect(runtime_, *renderer_, items_);
    switch (renderer_->renderChanges(items_)) {
      case render::Renderer::FrameUpdate::Unchanged:
        pacer_.still();
        return false;
      case render::Renderer::FrameUpdate::Partial:
        window_->present(renderer_->lastDamage());
        pacer_.shown(now, true);
        break;
      case render::Renderer::FrameUpdate::Full:
        window_->present();
        pacer_.shown(now, false);
        break;
    }
    inputSincePicture_ = false;
    countPresent(now);
    return true;
  }
  void waitForEvent(double seconds, const std::function<bool()>& wake) override {
    // SDL sleeps on the window system's connection; the slices bound how late `wake` is seen.
    constexpr double kSlice = 0.004;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return;
      const double slice = wake ? std::min(left, kSlice) : left;
      if (SDL_WaitEventTimeout(nullptr, std::max(1, int(slice * 1000.0 + 0.5))) == 1) return;
      if (wake && wake()) return;
    }
  }
  // The window's back buffer is read before it is presented, so draw the frame once more.
  bool saveScreenshot(const std::filesystem::path& file) override {
    drawInterface(runtime_, *renderer_, items_);
    if (overlay_) overlay_->render();
    return window_->saveScreenshot(file);
  }
  bool windowed() const override { return true; }
  bool fullscreen() const override { return window_->fullscreen(); }
  bool setFullscreen(bool on) override { return window_->setFullscreen(on); }

 private:
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<render::Overlay> overlay_;
  Runtime& runtime_;
  std::vector<ui::DrawItem> items_;
  DisplayPacer pacer_;
  bool inputSincePicture_ = false;
  bool screenSaverOff_ = false;
};

// Headless: nothing is drawn while running; the picture is made once, when asked for.
class OffscreenDisplay final : public Display {
 public:
  OffscreenDisplay(std::unique_ptr<render::OffscreenTarget> target, Runtime& runtime,
                   const Resources& resources)
      : target_(std::move(target)),
        renderer_(std::make_unique<render::Renderer>(target_->renderer(), resources.folder())),
        runtime_(runtime) {
    runtime_.input().setScreenSize(target_->width(), target_->height());
    offerTextMetrics(runtime_, *renderer_);
  }
  ~OffscreenDisplay() override {
    renderer_.reset();
    target_.reset();
  }

  bool pollEvents() override { return true; }
  bool present() override { return false; }
  void waitForEvent(double, const std::function<bool()>&) override {}
  bool saveScreenshot(const std::filesystem::path& file) override {
    drawInterface(runtime_, *renderer_, items_);
    target_->flush();
    return target_->savePng(file);
  }
  bool windowed() const override { return false; }
  bool fullscreen() const override { return false; }
  bool setFullscreen(bool) override { return false; }

 private:
  std::unique_ptr<render::OffscreenTarget> target_;
  std::unique_ptr<render::Renderer> renderer_;
  Runtime& runtime_;
  std::vector<ui::DrawItem> items_;
};

}  // namespace

std::filesystem::path Display::iconIn(const std::filesystem::path& assets) { return assets / "icons" / "quorvel-128.png"; }

std::unique_ptr<Display> Display::open(const Options& options, Runtime& runtime, const Resources& resources) {
  render::WindowOptions w;
  if (options.windowWidth > 0 && options.windowHeight > 0) {
    // A size asked for is taken as it is.
    w.width = options.windowWidth;
    w.height = options.windowHeight;
    w.fitToDisplay = false;
  } else if (const auto* settings = runtime.service<Settings>()) {
    w.fullscreen = settings->getInt("fullscreen", 0) != 0;
  }
  w.icon = iconIn(resources.folder());
  // Sizes are in desktop points; the window has that many times the scale in pixels, and the
  // interface draws its text and icons at that scale.
  render::DesktopScale scale = options.scale > 0 ? render::DesktopScale{options.scale, "--scale"} : render::desktopScale();
  if (scale.scale != 1) {
    w.width = static_cast<int>(std::lround(w.width * scale.scale));
    w.height = static_cast<int>(std::lround(w.height * scale.scale));
    w.minWidth = static_cast<int>(std::lround(w.minWidth * scale.scale));
    w.minHeight = static_cast<int>(std::lround(w.minHeight * scale.scale));
    log::info("display scale " + std::to_string(scale.scale).substr(0, 4) + " (" + scale.source + ")");
  }
  runtime.input().setPixelScale(scale.scale);
  if (!options.headless) {
    std::string error;
    if (auto window = render::Window::open(w, &error)) {
      // A person at a window sees the tour on the first start. A run that plays a script, takes
      // a screenshot or ends by itself is automation: a tour would swallow its input or hide
      // the screen it came to picture.
      tutorialDJ::showOnFirstStart = options.script.empty() && options.screenshot.empty() && options.seconds <= 0;
      return std::make_unique<WindowDisplay>(std::move(window), runtime, resources, options.console);
    }
    log::info("no display could be opened (" + error + "): running headless");
  }
  if (options.screenshot.empty()) return nullptr;
  auto target = render::OffscreenTarget::create(w.width, w.height);
  if (!target) {
    log::error("cannot make an off-screen picture for the screenshot");
    return nullptr;
  }
  return std::make_unique<OffscreenDisplay>(std::move(target), runtime, resources);
}

}  // namespace qv::desktop
