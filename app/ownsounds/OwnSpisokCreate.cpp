/*
 * Rebuilds the demo-track list from aclip in one call. Lets clears the old rows, then makes a row
 * under its own object for each clip that is not null and fills in its sound, label, slider and
 * width. Parts a row lacks are skipped, so an incomplete template still gives rows.
 */
#include "app/ownsounds/OwnSpisokCreate.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Widget.h"

void OwnSpisokCreate::Lets() {
  // On an object of another name nothing happens, so its children are not destroyed.
  if (object().name() != "gridDemos") return;
  for (qv::Object* child : object().children()) runtime().destroy(child);
  auto* grid = object().getComponent<qv::ui::Grid>();
  if (grid) grid->setEnabled(true);
  // Tested after the old rows are cleared, so a missing template leaves no stale rows behind.
  if (!Template_element) {
    qv::log::warning("Demo tracks: no row template; the list stays empty");
    return;
  }
  const auto* anchor = anchorer ? anchorer->getComponent<qv::ui::Widget>() : nullptr;
  for (const qv::ClipPtr& clip : aclip) {
    if (!clip) continue;
    qv::Object* row = runtime().instantiate(clip->name(), Template_element, &object());
    if (!row) continue;
    Element = row;
    row->transform().localScale = {1, 1, 1};
    row->transform().localPosition = {0, 0, 0};
    if (auto* source = row->getComponent<qv::AudioSource>()) source->setClip(clip);
    if (qv::Object* path = row->findChild("pathLabel"))
      if (auto* label = path->getComponent<qv::ui::Label>()) label->setText(clip->name());
    if (qv::Object* sliderObject = row->findChild("Slider")) {
      if (qv::Object* fill = sliderObject->child(1))
        if (auto* t = fill->getComponent<qv::ui::Texture>()) t->setTexture(current_slide);
      if (auto* w = sliderObject->getComponent<qv::ui::Widget>()) w->setDepth(10);
      if (auto* slider = sliderObject->getComponent<qv::ui::Slider>()) {
        // Setting 1 first makes the move to 0 a change of value, whatever the template's slider
        // held.
        slider->setValue(1);
        slider->setValue(0);
      }
    }
    // Demo tracks belong to the app: they cannot be deleted.
    if (qv::Object* del = row->findChild("BtnDelete")) del->setActive(false);
    if (anchor) {
      // An anchor 640 wide gives rows and cells of 590.
      const float width = anchor->width() - 50;
      if (auto* w = row->getComponent<qv::ui::Widget>()) w->setSize(width, w->height());
      if (grid) grid->setCellWidth(width);
    }
  }
}
