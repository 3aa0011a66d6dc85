// Shows the privacy-policy text `text_new` in its label when the scene starts. `texts` is a
// longer variant kept for reference; nothing shows it.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv::ui {
class Label;
}

class text : public qv::Component {
 public:
  qv::ui::Label* label = nullptr;
  std::string text_new;
  std::string texts;

  text();
  void onStart() override;

  static const char* kPrivacyPolicy;
  static const char* kPrivacyPolicyLong;
};
