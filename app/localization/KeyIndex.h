// Finds an entry of a word list (or a key list) by its key, ignoring case as
// TextCase::EqualsIgnoreCase does, without walking the list: a hash of the upper-cased keys to
// the first entry with each. The index follows the list it was built for and is built again
// when the list moved or changed its length; a hit is checked against the entry, and a miss is
// confirmed by a walk, so a list changed in place never gives a wrong answer, only a slower one.
//
// Main thread (it belongs to the service that owns the lists).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/localization/KeyWord.h"

namespace LocalizeSpace {

class KeyIndex {
 public:
  // The first entry of `words` whose key equals `key` ignoring case, or nullptr.
  const KeyWord* find(const std::vector<KeyWord>& words, std::string_view key);
  // Whether `keys` holds `key`, ignoring case.
  bool contains(const std::vector<std::string>& keys, std::string_view key);

  // The key as the index files it.
  static std::string fold(std::string_view key);

 private:
  template <typename List, typename KeyOf>
  long lookup(const List& list, std::string_view key, KeyOf keyOf);

  const void* data_ = nullptr;
  std::size_t size_ = 0;
  bool built_ = false;
  std::unordered_map<std::string, std::size_t> first_;
};

}  // namespace LocalizeSpace
