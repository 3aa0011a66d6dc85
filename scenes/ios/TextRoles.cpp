/*
 * Gives labels of one role a common size cap, taken from the member that needs the smallest text.
 * Each frame compares the tree's revision, the window size, the measurer version and the members'
 * texts with the stored ones. A new tree collects the labels afresh before any stored pointer is
 * used; a changed text alone recomputes just its own role.
 */
#include "scenes/ios/TextRoles.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"

namespace qv::scenes {
namespace {

void gather(qv::Object& o, std::vector<qv::ui::Label*>& out) {
  // Labels with another overflow mode are neither measured nor capped.
  if (auto* l = o.getComponent<qv::ui::Label>(); l && l->overflow() == qv::ui::Label::Overflow::ShrinkContent)
    out.push_back(l);
  for (qv::Object* c : o.children()) gather(*c, out);
}

}  // namespace

void TextRoles::collect() {
  std::vector<qv::ui::Label*> labels;
  gather(object(), labels);
  members_.clear();
  members_.reserve(labels.size());
  for (qv::ui::Label* l : labels) members_.push_back({l, l->text()});
  structure_ = runtime().structureRevision();
  collected_ = true;
}

namespace {
// A role: the size and style a label was built with, at the scale its region draws it.
using Role = std::tuple<int, int, long>;
Role roleOf(const qv::ui::Label* l) {
  const float scale = std::abs(l->object().worldScale().y);
  // Rounding to thousandths puts nearly equal scales in one role: 0.6199 and 0.6201 both give 620.
  return Role{l->fontSize(), static_cast<int>(l->fontStyle()), std::lround(scale * 1000)};
}
}  // namespace

void TextRoles::onFrame() {
  auto* root = object().getComponent<qv::ui::UiRoot>();
  if (!root) return;
  bool all = false;
  if (!collected_ || runtime().structureRevision() != structure_) {
    collect();
    all = true;
  }
  const qv::Input& in = runtime().input();
  if (in.screenWidth() != screenW_ || in.screenHeight() != screenH_ || root->measurerVersion() != measurer_) {
    screenW_ = in.screenWidth();
    screenH_ = in.screenHeight();
    measurer_ = root->measurerVersion();
    all = true;
  }
  if (all) {
    refresh();
    return;
  }
  // A language change or a new caption shows as a member's new text: its role is worked out
  // again.
  std::set<Role> changed;
  for (Member& m : members_) {
    if (m.label->text() != m.text) {
      m.text = m.label->text();
      changed.insert(roleOf(m.label));
    }
  }
  if (!changed.empty()) refresh(&changed);
}

void TextRoles::refresh() { refresh(nullptr); }

void TextRoles::refresh(const std::set<Role>* only) {
  if (!collected_) collect();
  std::map<Role, int> sizes;
  for (const Member& m : members_) {
    // Empty and hidden labels do not pull the size down, but the second loop still caps them.
    if (m.text.empty() || !m.label->object().activeInHierarchy()) continue;
    const Role role = roleOf(m.label);
    if (only && !only->count(role)) continue;
    const int size = m.label->uncappedSize();
    auto [it, added] = sizes.emplace(role, size);
    // The smallest wins: sizes 34, 28 and 31 leave 28 for the role.
    if (!added && size < it->second) it->second = size;
  }
  for (const Member& m : members_) {
    const Role role = roleOf(m.label);
    if (only && !only->count(role)) continue;
    auto it = sizes.find(role);
    // The cap is set only below the built size: built at 34, a role size of 28 caps at 28, while
    // 34, or no measured member, passes 0.
    m.label->setSizeCap(it != sizes.end() && it->second < m.label->fontSize() ? it->second : 0);
  }
}

}  // namespace qv::scenes
