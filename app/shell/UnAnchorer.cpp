/*
 * A timer set at start runs AnchorsOff(), which passes over null and dead roots. OnAllChild()
 * recurses through a root's whole tree, while OnFirstChild() stops after one level. Neither walk
 * changes the widget of the root it is given.
 */
#include "app/shell/UnAnchorer.h"

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Widget.h"

void UnAnchorer::onStart() {
  invoke("AnchorsOff", 1.5f, [this] { AnchorsOff(); });
}

void UnAnchorer::AnchorsOff() {
  for (qv::Object* o : Massive)
    if (o && runtime().alive(o)) OnAllChild(o);
  for (qv::Object* o : FirstChildMassive)
    if (o && runtime().alive(o)) OnFirstChild(o);
}

void UnAnchorer::OnAllChild(qv::Object* h) {
  for (qv::Object* c : h->children()) {
    if (auto* w = c->getComponent<qv::ui::Widget>()) w->setAnchorUpdate(qv::ui::AnchorUpdate::OnEnable);
    // Objects without a widget count too.
    ++j;
    OnAllChild(c);
  }
}

void UnAnchorer::OnFirstChild(qv::Object* h) {
  for (qv::Object* c : h->children())
    if (auto* w = c->getComponent<qv::ui::Widget>()) w->setAnchorUpdate(qv::ui::AnchorUpdate::OnEnable);
}
