/*
 * Builds a small widget tree on the headless fixture, steps one frame, then parses the JSON dump
 * and checks it object by object. Entries are looked up by slash-joined path, so parenting decides
 * each key. A failed file write is checked last.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTreeDump.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

using TreeDump = UiFixture;

TEST_F(TreeDump, GivesEveryObjectsPathRectangleTextSpriteActivityAndAlphas) {
  Object* panel = rt.createObject("Sheet", rootObject);
  panel->addComponent<Panel>()->setAlpha(0.5f);
  Object* card = place<Sprite>("Card", 540, 400, 200, 100, 1, false, panel);
  card->getComponent<Sprite>()->setSpriteName("rounded");
  card->getComponent<Sprite>()->setAlpha(0.8f);
  Object* caption = place<Label>("Caption", 540, 400, 180, 60, 2, false, card);
  caption->getComponent<Label>()->setText("RANDOM");
  Object* hidden = place<Label>("Hidden", 100, 100, 10, 10, 1, false, card);
  hidden->setActive(false);
  frame();

  const auto doc = nlohmann::json::parse(UiTreeDump::toJson(rt));
  EXPECT_EQ(doc["canvas"]["width"], 1080);
  EXPECT_EQ(doc["canvas"]["height"], 1920);
  std::map<std::string, nlohmann::json> byPath;
  // Objects sharing a path would overwrite each other here, so the size check below also catches
  // duplicates.
  for (const auto& o : doc["objects"]) byPath[o["path"]] = o;
  ASSERT_EQ(byPath.size(), 5u);  // the root, the panel, the card and both labels

  const auto& c = byPath.at("UI Root/Sheet/Card");
  EXPECT_EQ(c["sprite"], "rounded");
  // The rectangle is the top-left corner plus size: 540 - 200/2 = 440 and 400 - 100/2 = 350.
  EXPECT_EQ(c["rect"], (nlohmann::json{{"x", 440}, {"y", 350}, {"width", 200}, {"height", 100}}));
  // A plainly widened 0.8f would miss this tolerance, so the dump must give the short decimal.
  EXPECT_DOUBLE_EQ(c["alpha"], 0.8);
  // Ancestor alphas multiply: 0.5 * 0.8 = 0.4.
  EXPECT_DOUBLE_EQ(c["effectiveAlpha"], 0.4);
  const auto& t = byPath.at("UI Root/Sheet/Card/Caption");
  EXPECT_EQ(t["text"], "RANDOM");
  EXPECT_EQ(t["active"], true);
  const auto& h = byPath.at("UI Root/Sheet/Card/Hidden");
  EXPECT_EQ(h["active"], false);
  EXPECT_EQ(h["activeSelf"], false);
  // Being inactive forces zero, though no alpha was set on this label.
  EXPECT_EQ(h["effectiveAlpha"], 0);
  const auto& p = byPath.at("UI Root/Sheet");
  EXPECT_DOUBLE_EQ(p["alpha"], 0.5);
  EXPECT_FALSE(p.contains("rect"));

  EXPECT_FALSE(UiTreeDump::write(rt, "/nonexistent-folder/ui.json"));
}

}  // namespace
}  // namespace qv::ui::test
