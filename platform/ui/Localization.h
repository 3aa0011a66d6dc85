// The interface kit's own text localization: a dictionary language -> key -> text, and the
// selected language. Main thread.
//
// Text asset format (CSV, UTF-8): the first row names the languages after a first column,
// e.g. "KEY,English,Russian" (or language codes: "KEY,EN,RU"); every other row is a key and its
// texts. Fields may be quoted with "..." (a doubled "" is a quote; commas and line breaks may
// stand inside quotes). Blank rows are skipped. Several tables may be loaded; later ones add
// and replace entries.
//
// A language missing from the tables can come from a loader: a function the app installs that
// returns the text of a one-language asset for a name ("key = text" lines, '#' comments).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::ui {

class Localization {
 public:
  using Loader = std::function<std::optional<std::string>(const std::string& language)>;

  // Adds a CSV table; false (and a log line naming the row) when it cannot be read.
  bool loadCsv(const std::string& text);
  bool loadCsvFile(const std::filesystem::path& path);
  // Adds one language from "key = text" lines.
  void loadLanguage(const std::string& language, const std::string& text);
  void setLoader(Loader loader) { loader_ = std::move(loader); }

  // Selects a language by name (case-insensitive); tries the loader when it is not in the
  // tables. False, with a warning, when there is no such language; the selection is unchanged.
  bool setLanguage(const std::string& name);
  bool isSet() const { return !current_.empty(); }
  const std::string& language() const { return current_; }
  std::vector<std::string> languages() const;

  bool has(const std::string& key) const;
  // The selected language's text for `key`; the key itself when there is none (so a missing
  // entry shows up on screen rather than as an empty label).
  std::string get(const std::string& key) const;

 private:
  const std::string* findLanguage(const std::string& name) const;
  std::map<std::string, std::map<std::string, std::string>> table_;  // language -> key -> text
  std::string current_;
  Loader loader_;
};

}  // namespace qv::ui
