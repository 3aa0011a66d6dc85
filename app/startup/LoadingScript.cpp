/*
 * On creation this wipes the settings if asked, then hands a language code to the localization
 * service; on start, if enabled, it stores the first-run mark and resets the knobs. Knobs and
 * labels are looked up by tag on each call, so objects that appear later need another call. A
 * service that is absent is skipped.
 */
#include "app/startup/LoadingScript.h"

#include <cctype>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"

void LoadingScript::onCreate() {
  if (isClearSaves) {
    if (auto* settings = runtime().service<qv::Settings>()) settings->deleteAll();
  }
  selectLanguage();
}

std::string LoadingScript::languageCode(const std::string& englishName) {
  // A name shorter than two characters, even an empty one, gives an equally short code, not an
  // exception.
  std::string code = englishName.substr(0, 2);
  // The unsigned char cast matters because toupper is undefined for negative char values.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "German" is cut to "GE" and becomes "DE"; "English" gives "EN" and passes through unchanged.
  if (code == "GE") return "DE";
  if (code == "CH") return "CN";
  if (code == "JA") return "JP";
  return code;
}

void LoadingScript::selectLanguage() {
  const std::string language = runtime().app().systemLanguage();
  bool isSet = false;
  if (auto* kit = runtime().service<qv::ui::Localization>()) {
    kit->setLanguage(languageCode(language));
    isSet = kit->isSet();
  }
  qv::log::debug(language + " <-- lang | isSet? --> " + (isSet ? "True" : "False"));
}

void LoadingScript::Starter() {
  auto* settings = runtime().service<qv::Settings>();
  if (settings && settings->getInt("FirstSettings", 0) != 1) settings->setInt("FirstSettings", 1);
  UpdateControls(0);
}

void (*LoadingScript::setKnobType)(qv::Object& knob, int type) = nullptr;

void LoadingScript::onStart() {
  if (starterOnStart) Starter();
}

void LoadingScript::UpdateControls(int type) {
  // The knob component belongs to the effects; app/wiring installs the call that reaches it.
  if (!setKnobType) return;
  for (qv::Object* o : runtime().findWithTag("KrutilkaMain")) setKnobType(*o, type);
}

void LoadingScript::Reset() { UpdateControls(0); }

void LoadingScript::AndroidFonts() {
  for (qv::Object* o : runtime().findWithTag("Labels")) {
    auto* label = o->getComponent<qv::ui::Label>();
    if (!label) continue;
    label->setSpacingX(4);
    label->setFont("Arial");
    label->setFontStyle(qv::ui::FontStyle::Bold);
  }
}
