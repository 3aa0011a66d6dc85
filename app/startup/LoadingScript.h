// Prepares the main scene when "UI Root" is created: optionally clears every stored setting,
// then selects the interface kit's own text language from the system language. Also offers
// the first-run mark (Starter), the knob type of every per-pad knob (UpdateControls, Reset)
// and a bold system font for the labels tagged "Labels" (AndroidFonts), which the scene binds.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

class LoadingScript : public qv::Component {
 public:
  bool isClearSaves = false;

  void onCreate() override;

  void Starter();
  void UpdateControls(int type);
  void Reset();
  void AndroidFonts();

  // The two-letter code for an English language name: its first two letters upper-cased, with
  // "GE" -> "DE", "CH" -> "CN" and "JA" -> "JP".
  static std::string languageCode(const std::string& englishName);

 private:
  void selectLanguage();
};
