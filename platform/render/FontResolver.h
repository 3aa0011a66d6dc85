// Finds the font file for a family name and style through fontconfig.
//
// fontconfig always answers with some font, so the resolver compares the family it returns with
// the one asked for. Known metric-compatible stand-ins ("Arial" -> "Liberation Sans", "Times New
// Roman" -> "Liberation Serif", "Courier New" -> "Liberation Mono", ...) count as a match, since
// text laid out for the original keeps its widths; any other difference is logged once per
// family and style as a fallback. Results are cached. Main thread.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/ui/DrawItem.h"

namespace qv::render {

struct ResolvedFont {
  std::string path;     // font file; empty when fontconfig found nothing at all
  int index = 0;        // face index inside the file (collections)
  std::string family;   // the family fontconfig returned
  bool bold = false;    // the file itself is a bold face
  bool italic = false;  // the file itself is an italic or oblique face
  bool exact = false;   // the family matched, or is a known metric-compatible stand-in
};

class FontResolver {
 public:
  FontResolver();
  ~FontResolver();
  FontResolver(const FontResolver&) = delete;
  FontResolver& operator=(const FontResolver&) = delete;

  const ResolvedFont& resolve(const std::string& family, ui::FontStyle style = ui::FontStyle::Normal);
  // A font with a glyph for every one of `chars`, in the style asked for where there is one:
  // the first of fontconfig's sans-serif fallback order that covers them all, else the one
  // that covers the most (`exact` tells which). `path` is empty when no installed font has any
  // of them. Cached.
  const ResolvedFont& resolveCovering(const std::u32string& chars, ui::FontStyle style = ui::FontStyle::Normal);

  // Whether `returned` is the family asked for or a metric-compatible stand-in for it
  // (case-insensitive).
  static bool familyMatches(const std::string& asked, const std::string& returned);

 private:
  ResolvedFont query(const std::string& family, ui::FontStyle style) const;
  ResolvedFont queryCovering(const std::u32string& chars, ui::FontStyle style) const;

  static int users_;  // live resolvers (main thread only)
  std::map<std::pair<std::string, int>, ResolvedFont> cache_;
  std::map<std::pair<std::u32string, int>, ResolvedFont> covering_;
};

}  // namespace qv::render
