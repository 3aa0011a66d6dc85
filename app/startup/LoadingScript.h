// Prepares the main scene when "UI Root" is created: optionally clears every stored setting,
// then selects the interface kit's own text language from the system language. Also offers
// the first-run mark (Starter), the knob type of every per-pad knob (UpdateControls, Reset)
// and a bold system font for the labels tagged "Labels" (AndroidFonts), which the scene binds.
// A scene binds Starter to the start by setting `starterOnStart`.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class LoadingScript : public qv::Component {
 public:
  bool isClearSaves = false;
  // Runs Starter before the first frame (the first-run mark and knob type 0).
  bool starterOnStart = false;

  // Sets the mode of the per-pad knob on `knob` (0 volume, 1 pitch, 2 pan); installed by
  // app/wiring, since the knob is the effects' component. Unset, UpdateControls does nothing.
  static void (*setKnobType)(qv::Object& knob, int type);

  void onCreate() override;
  void onStart() override;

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
