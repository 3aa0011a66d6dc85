#include "app/localization/LanguageText.h"

#include "app/localization/Localizator.h"
#include "platform/log/Log.h"

#include <unordered_map>

namespace LocalizeSpace {

std::vector<std::string> LanguageText::Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string& line : Split(text, '\n')) {
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> LanguageText::Split(std::string_view line, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(line.substr(start));
      return pieces;
    }
    pieces.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::optional<std::vector<std::string>> LanguageText::ReadLanguages(Localizator& service) {
  std::optional<std::string> text = service.ResourceText("Languages");
  if (!text) {
    qv::log::error("Can't find file Resources/Languages.txt");
    return std::nullopt;
  }
  return Lines(*text);
}

void LanguageText::RemoveDuplicates(std::vector<KeyWord>& words) {
  // Neither index steps back after a removal, so the entry that moves into place j is not
  // compared in that pass: a key written three times keeps its third entry. The pass is
  // quadratic only for the keys that are written more than once: an entry whose key is left
  // once has nothing to compare with, so its pass is skipped (the same result, without a walk
  // through the list for every entry).
  std::unordered_map<std::string, size_t> left;
  left.reserve(words.size());
  for (const KeyWord& kw : words) ++left[kw.Key];
  for (size_t i = 0; i < words.size(); ++i) {
    if (left[words[i].Key] < 2) continue;
    for (size_t j = 0; j < words.size(); ++j) {
      if (j == i || words[j].Key != words[i].Key) continue;
      qv::log::warning("Key dublicate! '" + words[j].Key + "' / '" + words[i].Key + "'");
      qv::log::debug("Key '" + words[j].Key + "' was removed!");
      --left[words[j].Key];
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
}

}  // namespace LocalizeSpace
