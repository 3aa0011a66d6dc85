#include "scenes/ios/DemoList.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Preset.h"
#include "app/ownsounds/OwnSpisokCreate.h"
#include "app/ownsounds/OwnTrack.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "scenes/ios/Controls.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PressAction.h"

namespace qv::scenes {
namespace {

using namespace look;
using namespace layout;

constexpr int kViewDepth = 151;  // the recordings panel's list area clips at the same depth
constexpr float kRowW = kScreenW - 2 * kMargin, kRowH = 170;
const char* const kPlayIcon = "icon-play";
const char* const kStopIcon = "icon-stop";

void setActive(qv::Object* o, bool active) {
  if (o) o->setActive(active);
}

// The play button's picture follows the state OwnTrack keeps in the hidden "PlayState"
// texture: OwnTrack swaps a texture, the screen draws its buttons from the sprite atlas.
class PlayIcon : public qv::Component {
 public:
  qv::ui::Texture* state = nullptr;
  qv::ui::Sprite* icon = nullptr;
  void onFrame() override {
    if (!state || !icon) return;
    const char* want = state->texture() == kStopIcon ? kStopIcon : kPlayIcon;
    if (icon->spriteName() != want) icon->setSpriteName(want);
  }
};

// One row of the demo list. The template's root stands for the whole virtual screen, so the
// row's boxes are given around the screen's centre; OwnSpisokCreate names its children.
void buildRow(qv::Object& root) {
  ScreenBuilder b(root.runtime(), root);
  const Box row = buildListRowBase(b, root, kRowW, kRowH);

  auto* play = b.sprite("PlayButton", &root, row.sub(24, 24, 84, 84), kPlayIcon, kAccent, kDepthText + 5);
  b.touchable(&play->object());
  // Never drawn: it only holds the play state for OwnTrack.
  qv::Object* state = root.runtime().createObject("PlayState", &play->object());
  auto* stateTexture = state->addComponent<qv::ui::Texture>(kPlayIcon);
  state->setActive(false);
  auto* icon = play->object().addComponent<PlayIcon>();
  icon->state = stateTexture;
  icon->icon = play;

  auto* name =
      b.label("pathLabel", &root, row.sub(128, 28, row.w - 160, 60), "", 40, kText, kDepthText + 5, true);
  name->setMultiLine(false);
  name->setAlignment(qv::ui::TextAlign::Left);

  // The seek bar: track, fill (child 0) and thumb (child 1); the collider is taller than the
  // track so that it is easy to hit.
  const Box bar = row.sub(128, 112, row.w - 176, 12);
  auto* track = b.sprite("Slider", &root, bar, "white", kButton, kDepthText + 4);
  qv::Object* sliderObject = &track->object();
  sliderObject->addComponent<qv::ui::BoxCollider>(qv::Vec2{bar.w, 56});
  auto* fill = b.sprite("Fill", sliderObject, bar, "white", kAccent, kDepthText + 5);
  auto* thumb =
      b.sprite("Thumb", sliderObject, {bar.x, bar.y - 18, 20, 48}, "rounded", kText, kDepthText + 6);
  auto* slider = sliderObject->addComponent<qv::ui::Slider>();
  slider->setForeground(fill);
  slider->setThumb(&thumb->object());

  // Demo tracks cannot be deleted: the list hides this.
  b.group("BtnDelete", &root, row.sub(row.w - 40, 24, 1, 1));

  auto* own = root.addComponent<OwnTrack>();
  own->playb = state;
  own->Slider = sliderObject;
  own->Label = &name->object();
  own->Tex_stop = kStopIcon;
  play->object().addComponent<PressAction>([own] { own->OnPressBut(); });
}

}  // namespace

DemoList* DemoList::build(ScreenBuilder& b, qv::Object* slide, Box titleBox, Box buttonBox, Box area,
                          AllAudioRecorder* controller) {
  qv::Object* view = b.group("demosPanel", slide, area);
  auto* demos = view->addComponent<DemoList>();
  demos->controller = controller;

  auto* title = b.caption("demosLabel", slide, titleBox, "DEMO TRACKS", 56, kText, kDepthText);
  title->setAlignment(qv::ui::TextAlign::Left);
  demos->title = &title->object();
  title->object().setActive(false);

  // The button, made as the panel's other caption buttons are.
  auto* base = b.sprite("RecDemos", slide, buttonBox, "rounded", kButton, kDepthPanel + 1);
  qv::Object* button = &base->object();
  b.touchable(button);
  pressFeedback(button, kButton);
  b.caption("caption", button, buttonBox.inset(10), "DEMOS", 30, kText, kDepthPanel + 2);
  button->addComponent<PressAction>([demos] { demos->Toggle(); });
  demos->button = button;

  // A clipped, scrolling area as the recordings list has; the rows sit in "gridDemos".
  qv::Object* scrollArea = b.group("DemosScroll", view, area);
  auto* clip = scrollArea->addComponent<qv::ui::Panel>();
  clip->setDepth(kViewDepth);
  clip->setClipping(qv::ui::Panel::Clipping::Clip);
  clip->setClipRegion({0, 0}, {area.w, area.h});
  auto* scroll = scrollArea->addComponent<qv::ui::ScrollView>();
  scroll->setMovement(qv::ui::ScrollView::Movement::Vertical);
  scroll->setContentPivot(qv::ui::Pivot::Top);
  // The grid places its cells' centres from its origin down: the first row's centre.
  qv::Object* rows = b.group("gridDemos", scrollArea, {area.x, area.y + 10 + kRowH / 2, area.w, 0});
  auto* grid = rows->addComponent<qv::ui::Grid>();
  grid->setArrangement(qv::ui::Grid::Arrangement::Vertical);
  grid->setCellHeight(kRowH);
  grid->setCellWidth(kRowW);
  grid->setPivot(qv::ui::Pivot::Top);
  auto* list = rows->addComponent<OwnSpisokCreate>();
  list->Template_element = [](qv::Object& root) { buildRow(root); };
  // The rows take this width less 50.
  list->anchorer = b.group("demosAnchor", view, {kMargin, area.y, kRowW + 50, 1});
  list->RecordingPanel = slide;
  demos->list = list;

  // What the view says while the tracks decode, and when the library has none.
  demos->loading = &b.caption("demosLoading", view, area.sub(80, 400, area.w - 160, 80),
                              "LOADING\xE2\x80\xA6", 36, kMuted, kDepthText)
                        ->object();
  demos->loading->setActive(false);
  auto* none = b.localized(b.label("demosNone", view, area.sub(80, 400, area.w - 160, 200),
                                   "This sound library has no demo tracks", 34, kMuted, kDepthText),
                           "demos.none", false);
  none->setAlignment(qv::ui::TextAlign::Center);
  demos->none = &none->object();
  demos->none->setActive(false);
  view->setActive(false);
  return demos;
}

DemoList::~DemoList() {
  // The decoders own copies of what they read; let them finish before the futures go.
  for (Pending& p : pending_)
    if (p.result.valid()) p.result.wait();
}

bool DemoList::shown() const { return object().activeSelf(); }

void DemoList::Toggle() {
  if (shown())
    Hide();
  else
    Show();
}

void DemoList::Show() {
  if (shown() || !controller || !controller->panelOpen()) return;
  // From the info view: back to the list first, so that the info view's parts are hidden.
  if (controller->isOpenInfoPanel) controller->OpenInfo();
  setActive(controller->ListSongs, false);
  setActive(controller->logo, false);
  setActive(controller->playlistLabel, false);
  setActive(title, true);
  object().setActive(true);
  if (stage_ == Stage::Idle) startDecoding();
}

void DemoList::Hide() {
  if (!shown()) return;
  for (qv::Object* row : list ? list->object().children() : std::vector<qv::Object*>{})
    if (auto* source = row->getComponent<qv::AudioSource>()) source->stop();
  object().setActive(false);
  setActive(title, false);
  if (!controller) return;
  setActive(controller->ListSongs, true);
  setActive(controller->playlistLabel, true);
  qv::Object* recs = runtime().find("gridRecs");
  setActive(controller->logo, !recs || recs->childCount() == 0);
}

void DemoList::startDecoding() {
  stage_ = Stage::Decoding;
  setActive(loading, true);
  // The demos of the library the presets came from: a sound pack's when the scene plays one.
  std::shared_ptr<const qv::Resources> pack;
  if (qv::Object* manager = runtime().find("PresetManager"))
    if (qv::Object* presets = manager->findChild("Presets"))
      if (presets->childCount() > 0)
        if (auto* first = presets->child(0)->getComponent<Preset>()) pack = first->source;
  const qv::Resources* res = pack ? pack.get() : runtime().service<qv::Resources>();
  const std::optional<std::string> text = res ? res->text("presets") : std::nullopt;
  const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object() || !doc.contains("demos")) return;
  const nlohmann::json& demos = doc["demos"];
  if (!demos.is_array()) {
    qv::log::warning("Demo tracks: \"demos\" in the preset manifest is not a list");
    return;
  }
  for (const nlohmann::json& d : demos) {
    const std::string path = d.is_object() ? d.value("path", "") : "";
    std::string name = d.is_object() ? d.value("name", "") : "";
    const std::string file = path.empty() ? "" : res->resolve(path);
    if (file.empty()) {
      qv::log::warning("Demo tracks: no such file in the assets: " + (path.empty() ? d.dump() : path));
      continue;
    }
    if (name.empty()) name = path;
    pending_.push_back({std::move(name), std::async(std::launch::async,
                                                    [file] { return qv::AudioDecoder::decodeFile(file); })});
  }
}

void DemoList::finishDecoding() {
  std::vector<qv::ClipPtr> clips;
  for (Pending& p : pending_) {
    qv::DecodeResult r = p.result.get();
    if (!r.clip || r.clip->frames() == 0) {
      qv::log::warning("Demo tracks: " + p.name + ": " + (r.error.empty() ? "no audio" : r.error));
      continue;
    }
    if (!r.error.empty()) qv::log::warning("Demo tracks: " + p.name + ": " + r.error);
    r.clip->setName(p.name);
    clips.push_back(std::move(r.clip));
  }
  pending_.clear();
  stage_ = Stage::Listed;
  if (!list) return;
  list->aclip = std::move(clips);
  list->Lets();
  // Script names like the recordings list's: Demo0, Demo1, ... in manifest order.
  const auto& rows = list->object().children();
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->setName("Demo" + std::to_string(i));
  if (auto* grid = list->object().getComponent<qv::ui::Grid>()) grid->reposition();
  setActive(loading, false);
  setActive(none, rows.empty());
  qv::log::debug("Demo tracks: " + std::to_string(rows.size()) + " listed");
}

void DemoList::finishLoading() {
  if (stage_ != Stage::Decoding) return;
  for (Pending& p : pending_) p.result.wait();
  finishDecoding();
}

void DemoList::onFrame() {
  // The panel closed (its slide-out stopped every "demos" source): the list shows next time.
  if (controller && !controller->panelOpen() && shown()) {
    Hide();
    return;
  }
  if (stage_ == Stage::Decoding) {
    for (Pending& p : pending_)
      if (p.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    finishDecoding();
  }
}

}  // namespace qv::scenes
