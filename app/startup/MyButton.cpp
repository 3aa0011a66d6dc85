#include "app/startup/MyButton.h"

void MyButton::onClick() {
  bool any = false;
  for (const auto& fn : onClickList) any = any || static_cast<bool>(fn);
  if (!any) return;
  // A copy: a callback may change the list.
  auto callbacks = onClickList;
  for (const auto& fn : callbacks) {
    if (fn) fn();
  }
}
