// The follow-us panel, on the show-list button: a click unfolds a column of link buttons (the
// maker's web site, then Facebook, Twitter, SoundCloud, YouTube and Instagram) with a 0.3 s
// scale tween, over a backdrop that closes it on a click anywhere else. A click on a link
// closes the column and opens its address in the desktop's browser (the runtime's openUrl,
// which the desktop wires to the bridge's opener); only http and https addresses are opened.
//
// The link targets are a shipped setting, the resource "FollowUs" (assets/FollowUs.json),
// read before the first frame unless `urls` was set already. One button is made per pair of
// `urls` and `sprites`, as many as the shorter list holds. The objects are "FollowUsFade"
// (the backdrop, a child of `ReContainer`) and "FollowUsLink1".."FollowUsLink6" (children of
// `ReContainer`), so scripts can tap them.
//
// Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv::ui {
class Button;
class TweenAlpha;
class TweenScale;
class Widget;
}  // namespace qv::ui

namespace qv {

class UIFollowUs : public Component {
 public:
  enum class ListSide { Top = 0, Bottom = 1 };

  static constexpr const char* kAtlas = "FollowUs/FollowUs";
  static constexpr const char* kLinksResource = "FollowUs";
  static constexpr float kTweenSeconds = 0.3f;
  static constexpr float kSlot = 0.16f;  // height of one link as a fraction of the column

  ListSide popupSide = ListSide::Top;
  float popupWidth = 1.0f;
  bool showing = false;
  ui::Widget* ReContainer = nullptr;
  ui::Button* btnShowList = nullptr;
  ui::Button* fade = nullptr;
  ui::Widget* container = nullptr;
  std::vector<ui::Button*> btns;
  std::vector<std::string> urls;
  std::vector<std::string> sprites{"logo-cyrcle",    "icon-facebook", "icon-twitter",
                                   "icon-soundcloud", "icon-youtube",  "icon-instagram"};
  ui::TweenAlpha* ta = nullptr;
  ui::TweenAlpha* ta2 = nullptr;
  ui::TweenScale* ts = nullptr;

  void Open();
  void Close();
  // Switches the backdrop's click area off and clears its colour target (0.1 s after the build).
  void Kostil();

  // Parses the links resource: {"links": [{"name": ..., "url": ...}, ...]}. Bad text gives no
  // links and one warning.
  static std::vector<std::string> parseLinks(const std::string& json);
  // http:// or https:// (any case) and something after it.
  static bool isWebAddress(const std::string& url);

  void onStart() override;

 private:
  void build();
  void buildBackdrop();
  void buildLinks();
  void openLink(size_t index);
};

}  // namespace qv
