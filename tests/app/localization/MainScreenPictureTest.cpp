// The main screen drawn by the real renderer in Russian and in Japanese: every localized label
// is drawn with glyphs its font has (no boxes), fits its widget and leaves ink in its place. The
// pictures land in the build folder (main-screen-ru.png, main-screen-ja.png).
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "app/localization/UILocalize.h"
#include "platform/engine/Object.h"
#include "platform/render/FontCache.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"
#include "scenes/ios/IosScene.h"
#include "tests/harness/World.h"
#include "tests/harness/TestPaths.h"

namespace {

using LocalizeSpace::UILocalize;

void drawMainScreenIn(const char* systemLanguage, const char* pictureName) {
  SCOPED_TRACE(systemLanguage);
  qv::test::WorldOptions o;
  o.registerScenes = qv::scenes::registerAppScenes;
  qv::test::World w(o);
  w.settings().setInt("Help", 1);
  w.runtime().app().setSystemLanguage(systemLanguage);

  const int width = 1080, height = 1920;
  auto target = qv::render::OffscreenTarget::create(width, height);
  ASSERT_NE(target, nullptr);
  auto renderer = std::make_unique<qv::render::Renderer>(target->renderer(), w.assets());
  w.runtime().services().set<qv::ui::TextMeasurer>(&renderer->textMeasurer());
  ASSERT_TRUE(w.loadScene("ios"));
  w.runtime().input().setScreenSize(width, height);
  w.seconds(0.5);
  auto* root = w.runtime().service<qv::ui::UiRoot>();
  ASSERT_NE(root, nullptr);
  std::vector<qv::ui::DrawItem> items;
  root->collectDrawList(items);
  renderer->render(items);
  target->flush();
  EXPECT_TRUE(target->savePng(qv::test::buildDir() / pictureName));
  EXPECT_EQ(renderer->lastFrame().missing, 0);

  std::vector<UILocalize*> labels = w.runtime().findComponents<UILocalize>();
  ASSERT_GE(labels.size(), 10u);
  for (UILocalize* u : labels) {
    qv::ui::Label* label = u->TextCanvas;
    const std::string& text = label->text();
    const std::string where = u->object().name() + " (" + u->Key + "): " + text;
    ASSERT_FALSE(text.empty()) << where;

    // Glyphs: every character of the word is in the font the label is drawn with.
    TTF_Font* font = renderer->fonts().get(label->font(), label->fontStyle(), label->effectiveFontSize());
    ASSERT_NE(font, nullptr) << where;
    for (size_t i = 0; i < text.size();) {
      char32_t cp = qv::render::FontCache::nextCodePoint(text, i);
      if (cp == U' ') continue;
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
          << where << ": U+" << std::hex << static_cast<unsigned>(cp) << " in " << label->font();
    }

    // Fit: the printed block stays inside the widget.
    qv::Vec2 printed = label->printedSize();
    EXPECT_LE(printed.x, static_cast<float>(label->width()) + 0.5f) << where;
    EXPECT_LE(printed.y, static_cast<float>(label->height()) + 0.5f) << where;

    // Ink: the label's box holds pixels brighter than the dark panels behind it (for the
    // labels on screen now; the views that are closed draw nothing).
    if (!label->object().activeInHierarchy() || label->finalAlpha() < 0.5f) continue;
    qv::ui::Rect r = label->worldRect();
    qv::Vec2 a = root->worldToVirtual({r.left, r.bottom}), b = root->worldToVirtual({r.right, r.top});
    int lit = 0;
    for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y) {
      for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x)); ++x) {
        qv::render::Rgba p = target->pixel(x, y);
        lit += p.r + p.g + p.b > 3 * 100;
      }
    }
    EXPECT_GT(lit, 10) << where;
  }
}

TEST(MainScreenPicture, RussianLabelsAreDrawnWithGlyphsAndFit) {
  drawMainScreenIn("Russian", "main-screen-ru.png");
}

TEST(MainScreenPicture, JapaneseLabelsAreDrawnWithGlyphsAndFit) {
  drawMainScreenIn("Japanese", "main-screen-ja.png");
}

}  // namespace
