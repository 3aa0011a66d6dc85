#include "app/localization/KeyIndex.h"

#include "app/localization/TextCase.h"

namespace LocalizeSpace {

std::string KeyIndex::fold(std::string_view key) {
  for (char c : key) {
    if (static_cast<unsigned char>(c) >= 0x80) return TextCase::Upper(key);
  }
  // The keys the app ships are ASCII: upper-cased here without decoding.
  std::string out(key);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return out;
}

template <typename List, typename KeyOf>
long KeyIndex::lookup(const List& list, std::string_view key, KeyOf keyOf) {
  auto rebuild = [&] {
    first_.clear();
    first_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) first_.emplace(fold(keyOf(list[i])), i);
    data_ = list.data();
    size_ = list.size();
    built_ = true;
  };
  if (!built_ || data_ != static_cast<const void*>(list.data()) || size_ != list.size()) rebuild();
  auto it = first_.find(fold(key));
  if (it != first_.end() && it->second < list.size() && TextCase::EqualsIgnoreCase(keyOf(list[it->second]), key))
    return static_cast<long>(it->second);
  // Not where the index says: either it is not there, or the list was changed in place (or the
  // key folds differently from how it compares). The walk decides, as a lookup without an
  // index would.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (TextCase::EqualsIgnoreCase(keyOf(list[i]), key)) {
      rebuild();
      return static_cast<long>(i);
    }
  }
  return -1;
}

const KeyWord* KeyIndex::find(const std::vector<KeyWord>& words, std::string_view key) {
  const long at = lookup(words, key, [](const KeyWord& kw) -> std::string_view { return kw.Key; });
  return at < 0 ? nullptr : &words[static_cast<std::size_t>(at)];
}

bool KeyIndex::contains(const std::vector<std::string>& keys, std::string_view key) {
  return lookup(keys, key, [](const std::string& k) -> std::string_view { return k; }) >= 0;
}

}  // namespace LocalizeSpace
