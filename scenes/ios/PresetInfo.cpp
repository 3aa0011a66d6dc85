/*
 * Keeps a label showing the tempo, key and pitch offset now sounding. Each frame the tempo and
 * transpose percentages, the current preset and the language are compared with the last ones
 * shown; on a change, semitones turns the two percentages into a pitch offset and line joins it
 * with the scaled tempo and the key. Words come from the localizator, with English fallbacks, so
 * line also works when there is none.
 */
#include "scenes/ios/PresetInfo.h"

#include <cmath>
#include <cstdio>

#include "app/effects/Mixer.h"
#include "app/localization/LanguageFonts.h"
#include "app/localization/Localizator.h"
#include "app/loops/Preset.h"
#include "app/loops/PresetScr.h"
#include "platform/engine/Object.h"
#include "platform/ui/Label.h"

namespace qv::scenes {
namespace {

std::string word(const char* key, const char* fallback) {
  LocalizeSpace::ILocalizator* l10n = LocalizeSpace::Localizator::Instance();
  if (!l10n) return fallback;
  std::string w = l10n->GetWord(key);
  return w.empty() ? fallback : w;
}

// "A minor" in the current language: the note as written, the mode translated.
std::string keyName(const std::string& key) {
  // Only the part after the first space is translated: "F# minor" keeps "F#". A key without a
  // space, or with another mode, comes back unchanged.
  const size_t space = key.find(' ');
  if (space == std::string::npos) return key;
  const std::string mode = key.substr(space + 1);
  if (mode == "minor") return key.substr(0, space) + " " + word("key.minor", "minor");
  if (mode == "major") return key.substr(0, space) + " " + word("key.major", "major");
  return key;
}

// A number with one decimal only where it has one: 124, 124.5.
std::string number(double v) {
  char text[32];
  const double whole = std::round(v);
  // 123.96 prints as "124"; "%.1f" alone would give "124.0".
  if (std::abs(v - whole) < 0.05)
    std::snprintf(text, sizeof text, "%.0f", whole);
  else
    std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

double PresetInfo::semitones(float tempoPercent, float transposePercent) {
  const double ratio = (tempoPercent / 100.0) * (transposePercent / 100.0);
  // Tempo 120 with transpose 100 gives a ratio of 1.2, so about +3.16; tempo 50 gives -12. A zero
  // or negative product has no logarithm and counts as no offset.
  return ratio > 0 ? 12.0 * std::log2(ratio) : 0.0;
}

std::string PresetInfo::line(double bpm, const std::string& key, double rate, double semitones) {
  std::string out;
  if (bpm > 0) {
    std::string unit = word("bpm.unit", "{0} BPM");
    const size_t at = unit.find("{0}");
    const std::string value = number(bpm * rate);
    // A translation without the placeholder still shows the value, put before it.
    out = at == std::string::npos ? value + " " + unit : unit.replace(at, 3, value);
  }
  if (!key.empty()) {
    if (!out.empty()) out += "  \xC2\xB7  ";
    out += keyName(key);
    // A tenth of a semitone is the finest step shown; less sounds as no offset.
    if (std::abs(semitones) >= 0.05) {
      char value[16];
      std::snprintf(value, sizeof value, "%+.1f", semitones);
      std::string unit = word("st.unit", "{0} st");
      const size_t at = unit.find("{0}");
      out += " " + (at == std::string::npos ? std::string(value) + " " + unit : unit.replace(at, 3, value));
    }
  }
  return out;
}

void PresetInfo::onFrame() {
  auto* label = object().getComponent<qv::ui::Label>();
  if (!label || !presets) return;
  const Preset* preset = presets->currentPreset;
  const float tempo = mixer ? mixer->bpm : 100.0f, transpose = mixer ? mixer->trnsp : 100.0f;
  LocalizeSpace::ILocalizator* l10n = LocalizeSpace::Localizator::Instance();
  const std::string language = l10n ? l10n->CurrentLanguage() : std::string();
  if (preset == shown_ && tempo == tempo_ && transpose == transpose_ && language == language_) return;
  shown_ = preset;
  tempo_ = tempo;
  transpose_ = transpose;
  // The label's own font is saved before the first setFont replaces it, so a later language can
  // return to it.
  if (language != language_) {
    // The languages whose words need another font (Chinese, Japanese) get it; the rest the
    // label's own.
    if (defaultFont_.empty()) defaultFont_ = label->font();
    const auto& fonts = LocalizeSpace::LanguageFonts::Shipped();
    auto it = fonts.find(language);
    label->setFont(it == fonts.end() ? defaultFont_ : it->second);
  }
  language_ = language;
  label->setText(preset ? line(preset->bpm, preset->key, tempo / 100.0, semitones(tempo, transpose)) : "");
}

}  // namespace qv::scenes
