#include "platform/render/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/log/Log.h"

namespace qv::render {
namespace {

std::string lower(std::string s) {
  // Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
  // negative values, which bytes of non-ASCII names would be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Families whose metrics the Liberation, DejaVu and similar free fonts were made to match.
// fontconfig's own alias rules pick these; we only need to know they are deliberate.
struct MetricAlias {
  // Both names must be in lower case, since they are compared with names that have already been
  // lowered.
  const char* asked;
  const char* standIn;
};
constexpr MetricAlias kMetricAliases[] = {
    {"arial", "liberation sans"},
    {"helvetica", "liberation sans"},
    {"arial", "arimo"},
    {"helvetica", "arimo"},
    {"arial narrow", "liberation sans narrow"},
    {"times new roman", "liberation serif"},
    {"times", "liberation serif"},
    {"times new roman", "tinos"},
    {"courier new", "liberation mono"},
    {"courier", "liberation mono"},
    {"courier new", "cousine"},
    {"cambria", "caladea"},
    {"calibri", "carlito"},
    {"sans-serif", "dejavu sans"},
    {"sans", "dejavu sans"},
    {"serif", "dejavu serif"},
    {"monospace", "dejavu sans mono"},
};

// The file, family, face index and style of a font fontconfig found; no path when the file
// is not there any more.
ResolvedFont fontOf(FcPattern* found) {
  ResolvedFont out;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) out.path = reinterpret_cast<const char*>(file);
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family)
    out.family = reinterpret_cast<const char*>(family);
  FcPatternGetInteger(found, FC_INDEX, 0, &index);
  FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(found, FC_SLANT, 0, &slant);
  out.index = index;
  out.bold = weight >= FC_WEIGHT_DEMIBOLD;
  out.italic = slant != FC_SLANT_ROMAN;
  std::error_code ec;
  if (!out.path.empty() && !std::filesystem::exists(out.path, ec)) out.path.clear();
  return out;
}

// The weight and slant of `style`, scalable outlines only (SDL_ttf renders bitmap fonts badly
// at arbitrary sizes), and fontconfig's own defaults: what every query asks besides its family.
void addStyle(FcPattern* pattern, ui::FontStyle style) {
  const bool wantBold = style == ui::FontStyle::Bold || style == ui::FontStyle::BoldItalic;
  const bool wantItalic = style == ui::FontStyle::Italic || style == ui::FontStyle::BoldItalic;
  FcPatternAddInteger(pattern, FC_WEIGHT, wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
}

}  // namespace

// fontconfig's configuration is process-wide. The last resolver to go releases it, so a run
// ends with nothing of fontconfig's left allocated (the sanitizer builds check for leaks).
int FontResolver::users_ = 0;

FontResolver::FontResolver() {
  // Only the step from 0 to 1 starts fontconfig, and only the step back to 0 releases it. A
  // short-lived resolver created beside another one therefore leaves the configuration alone.
  if (users_++ == 0) FcInit();
}

FontResolver::~FontResolver() {
  if (--users_ == 0) FcFini();
}

bool FontResolver::familyMatches(const std::string& asked, const std::string& returned) {
  const std::string a = lower(asked), r = lower(returned);
  if (a == r) return true;
  for (const auto& alias : kMetricAliases) {
    // The table works in one direction: "Arial" answered by "Liberation Sans" matches, but
    // "Liberation Sans" answered by "Arial" does not.
    if (a == alias.asked && r == alias.standIn) return true;
  }
  return false;
}

// The returned reference lives as long as the resolver, because entries are never removed and
// std::map does not move them.
const ResolvedFont& FontResolver::resolve(const std::string& family, ui::FontStyle style) {
  // The key uses the lowered name, so "Arial" and "ARIAL" share an entry and one log message.
  const auto key = std::make_pair(lower(family), static_cast<int>(style));
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;

  // An empty family is looked up as Arial, but stays cached under the empty name.
  ResolvedFont font = query(family.empty() ? std::string("Arial") : family, style);
  if (font.path.empty()) {
    log::error("Font: fontconfig found no font at all for \"" + family + "\"; text will not be drawn");
  } else if (!font.exact) {
    log::warning("Font: \"" + family + "\" is not installed; falling back to \"" + font.family + "\" (" +
                 font.path + ")");
  }
  return cache_.emplace(key, std::move(font)).first->second;
}

const ResolvedFont& FontResolver::resolveCovering(const std::u32string& chars, ui::FontStyle style) {
  const auto key = std::make_pair(chars, static_cast<int>(style));
  auto it = covering_.find(key);
  if (it != covering_.end()) return it->second;
  return covering_.emplace(key, queryCovering(chars, style)).first->second;
}

ResolvedFont FontResolver::queryCovering(const std::u32string& chars, ui::FontStyle style) const {
  ResolvedFont out;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (!pattern || !wanted) {
    if (pattern) FcPatternDestroy(pattern);
    if (wanted) FcCharSetDestroy(wanted);
    return out;
  }
  for (char32_t c : chars) FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  addStyle(pattern, style);

  // fontconfig sorts every font by closeness; the sort weighs coverage, but a family close to
  // sans-serif can still come before one that has the characters, so each is checked here.
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPattern* best = nullptr;
  FcChar32 bestCount = 0;
  const FcChar32 need = FcCharSetCount(wanted);
  for (int i = 0; sorted && i < sorted->nfont; ++i) {
    FcPattern* candidate = sorted->fonts[i];
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) != FcResultMatch || !has) continue;
    const FcChar32 covered = FcCharSetIntersectCount(wanted, has);
    if (covered > bestCount) {
      best = candidate;
      bestCount = covered;
    }
    if (covered == need) break;
  }
  if (best) {
    out = fontOf(best);
    out.exact = bestCount == need;
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return out;
}

ResolvedFont FontResolver::query(const std::string& family, ui::FontStyle style) const {
  ResolvedFont out;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return out;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  addStyle(pattern, style);

  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match && result == FcResultMatch) {
    out = fontOf(match);
    // A family can be listed under several names (one per language); any of them counts.
    for (int i = 0; !out.exact; ++i) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, i, &name) != FcResultMatch || !name) break;
      out.exact = familyMatches(family, reinterpret_cast<const char*>(name));
    }
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace qv::render
