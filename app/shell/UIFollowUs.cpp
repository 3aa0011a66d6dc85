/*
 * Builds a folding column of link buttons at start and then runs it from clicks. onStart() fills
 * `urls` from the resource if the list is empty and calls build(), which makes the backdrop first
 * because the column is anchored to it, then the links, then the tweens. After that `showing`
 * holds the state: the main button toggles it, while the backdrop and the links close the column.
 * Open() and Close() do nothing while `ts` is null, so a panel that was not built stays inert.
 */
#include "app/shell/UIFollowUs.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv {
namespace {

void whiteInEveryState(ui::Button& b) {
  b.setDefaultColor(Color::white());
  b.setHoverColor(Color::white());
  b.setPressedColor(Color::white());
  b.setDisabledColor(Color::white());
}

// Only the collider is switched; the object stays active, so its tweens can still run.
void setClickArea(ui::Button* button, bool on) {
  if (!button) return;
  if (auto* collider = button->object().getComponent<ui::BoxCollider>()) collider->setEnabled(on);
}

}  // namespace

std::vector<std::string> UIFollowUs::parseLinks(const std::string& text) {
  using nlohmann::json;
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // ends in the warning below.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  std::vector<std::string> out;
  auto links = doc.is_object() ? doc.find("links") : doc.end();
  if (!doc.is_object() || links == doc.end() || !links->is_array()) {
    log::warning("follow-us: the links resource is not {\"links\": [...]}; no links are shown");
    return out;
  }
  for (const json& entry : *links) {
    auto url = entry.is_object() ? entry.find("url") : entry.end();
    // A bad entry becomes an empty address instead of being dropped, so later links keep the index
    // of their icon; openLink() refuses the empty one.
    out.push_back(entry.is_object() && url != entry.end() && url->is_string() ? url->get<std::string>() : "");
  }
  return out;
}

bool UIFollowUs::isWebAddress(const std::string& url) {
  std::string head;
  // Eight characters cover the longer prefix. The cast to unsigned char is needed because
  // tolower() is undefined for negative char values.
  for (char c : url.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head.rfind("https://", 0) == 0) return url.size() > 8;
  if (head.rfind("http://", 0) == 0) return url.size() > 7;
  return false;
}

void UIFollowUs::onStart() {
  if (urls.empty()) {
    const auto* resources = runtime().service<Resources>();
    if (auto text = resources ? resources->text(kLinksResource) : std::nullopt) {
      urls = parseLinks(*text);
    } else {
      log::warning(std::string("follow-us: the links resource ") + kLinksResource + " is missing; no links are shown");
    }
  }
  build();
}

void UIFollowUs::build() {
  btnShowList = object().getComponent<ui::Button>();
  if (!btnShowList || !ReContainer) {
    log::error("follow-us: " + object().name() + " needs a button and a container; the panel is not built");
    return;
  }
  if (auto* visual = btnShowList->tweenTarget()) {
    if (auto* w = visual->getComponent<ui::Widget>()) w->setDepth(0);
  }
  buildBackdrop();

  container = ReContainer;
  Object& box = container->object();
  // The pivot lies on the edge that is anchored below, so the scale tween unfolds the column from
  // that edge.
  container->setPivot(popupSide == ListSide::Bottom ? ui::Pivot::Top : ui::Pivot::Bottom);
  Object* visual = btnShowList->tweenTarget() ? btnShowList->tweenTarget() : &object();
  // Centres the column on the button's visual: a `popupWidth` of 0.5 gives the fractions 0.25 and
  // 0.75, and 1 gives 0 and 1.
  container->leftAnchor = {visual, (1 - popupWidth) * 0.5f, 0};
  container->rightAnchor = {visual, (1 + popupWidth) * 0.5f, 0};
  // Only one vertical edge is tied, which leaves the column its own height. The fractions are of
  // the backdrop, which spans -0.1 to 1.1 of the screen: 0.85 * 1.2 - 0.1 = 0.92 of the screen
  // height, before the pixel overhang.
  if (popupSide == ListSide::Bottom) {
    container->topAnchor = {&fade->object(), 0.85f, 0};
    container->bottomAnchor = {};
  } else {
    container->bottomAnchor = {&fade->object(), 0.15f, 0};
    container->topAnchor = {};
  }
  // Zero scale and zero alpha hide the column until the first Open().
  box.transform().localScale = {0, 0, 1};
  container->setAlpha(0);

  buildLinks();

  ta = box.addComponent<ui::TweenAlpha>();
  ts = box.addComponent<ui::TweenScale>();
  ta2 = fade->object().addComponent<ui::TweenAlpha>();
  ts->from = {0, 0, 1};
  ts->to = {1, 1, 1};
  ts->setDuration(kTweenSeconds);
  ts->setMethod(ui::Tween::Method::EaseInOut);
  // Playing the alpha tweens only sets the alpha to 1 for good; the visible motion is the scale.
  for (ui::TweenAlpha* t : {ta, ta2}) {
    t->from = 1;
    t->to = 1;
  }
  for (ui::Tween* t : std::initializer_list<ui::Tween*>{ta, ta2, ts}) t->setEnabled(false);
  fade->setTweenTarget(nullptr);

  btnShowList->onClickCallbacks.add("UIFollowUs", [this] { showing ? Close() : Open(); });
  fade->onClickCallbacks.add("UIFollowUs", [this] { Close(); });
  // buildBackdrop() leaves the collider on while the panel is closed; this turns it off, or the
  // unseen backdrop would go on taking clicks.
  invoke("Kostil", 0.1f, [this] { Kostil(); });
}

void UIFollowUs::buildBackdrop() {
  Object* o = runtime().createObject("FollowUsFade", &ReContainer->object());
  fade = o->addComponent<ui::Button>();
  whiteInEveryState(*fade);
  fade->setDuration(0);
  o->addComponent<ui::BoxCollider>();
  auto* sprite = o->addComponent<ui::Sprite>();
  sprite->setAtlas(kAtlas);
  sprite->setSpriteName("fade");
  // Below the button's visual, set to depth 0 in build(), and the links at 25, so both stay in
  // front of the backdrop.
  sprite->setDepth(-1);
  sprite->setAutoResizeBoxCollider(true);
  // Overhangs the screen on every side, so no click outside the column gets past it.
  Object* screen = nullptr;
  if (auto* root = ui::UiRoot::find(runtime())) screen = &root->object();
  if (screen) sprite->setAnchor(screen, -0.1f, -22, -0.1f, -22, 1.1f, 22, 1.1f, 22);
  sprite->setAlpha(0);
}

void UIFollowUs::buildLinks() {
  // The lists come from different places (a shipped file and the code); a short one must not
  // be read past its end.
  const size_t count = std::min(urls.size(), sprites.size());
  if (urls.size() != sprites.size()) {
    log::warning("follow-us: " + std::to_string(urls.size()) + " links for " + std::to_string(sprites.size()) +
                 " icons; showing " + std::to_string(count));
  }
  btns.clear();
  Object* box = &container->object();
  for (size_t i = 0; i < count; ++i) {
    Object* o = runtime().createObject("FollowUsLink" + std::to_string(i + 1), box);
    auto* sprite = o->addComponent<ui::Sprite>();
    sprite->setAtlas(kAtlas);
    sprite->setSpriteName(sprites[i]);
    sprite->setDepth(25);
    // Slots count from the column's lower edge. With six links and ListSide::Top, link 0 gets k =
    // 5 and spans 0.80 to 0.96 of the height; with Bottom it gets k = 0 and spans 0 to 0.16.
    const float k = popupSide == ListSide::Bottom ? static_cast<float>(i) : static_cast<float>(count - 1 - i);
    sprite->setAnchor(box, 0, 0, k * kSlot, 0, 1, 0, (k + 1) * kSlot, 0);
    sprite->setKeepAspectRatio(ui::Widget::AspectRatio::BasedOnHeight);
    sprite->setAspectRatio(1);
    sprite->setAutoResizeBoxCollider(true);
    o->addComponent<ui::BoxCollider>();
    auto* button = o->addComponent<ui::Button>();
    whiteInEveryState(*button);
    button->setNormalSprite(sprites[i]);
    button->setTweenTarget(o);
    // The index is captured, not the address, so a click uses what `urls` holds at that moment.
    button->onClickCallbacks.add("UIFollowUs", [this, i] { openLink(i); });
    btns.push_back(button);
  }
}

void UIFollowUs::openLink(size_t index) {
  // Closing comes first, so the column folds even when the address is then refused.
  Close();
  // `urls` is public and can have become shorter since the buttons were made.
  if (index >= urls.size()) return;
  const std::string& url = urls[index];
  if (!isWebAddress(url)) {
    log::warning("follow-us: not opening \"" + log::printable(url) + "\": only http and https addresses are opened");
    return;
  }
  runtime().app().openUrl(url);
}

void UIFollowUs::Open() {
  if (showing || !ts) return;
  setClickArea(fade, true);
  showing = true;
  ta->playForward();
  ta2->playForward();
  ts->playForward();
}

void UIFollowUs::Close() {
  if (!showing || !ts) return;
  // The click area goes off as the closing tween starts, so the backdrop takes no clicks while the
  // column shrinks.
  setClickArea(fade, false);
  showing = false;
  ta->playReverse();
  ta2->playReverse();
  ts->playReverse();
}

void UIFollowUs::Kostil() {
  setClickArea(fade, false);
  if (fade) fade->setTweenTarget(nullptr);
}

}  // namespace qv
