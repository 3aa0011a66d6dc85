/*
 * Turns CSV tables and plain key and text lines into one nested map, and looks texts up in it for
 * the selected language. CSV input is split into rows and checked before the map is touched, so a
 * failed load changes nothing. Loads merge, with a later text replacing an earlier one for the
 * same language and key. Selecting a language ignores case, asks the loader on a miss, then keeps
 * the table's own spelling, which the lookups need because they compare exactly.
 */
#include "platform/ui/Localization.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"

namespace qv::ui {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits CSV text into rows of fields. Returns false on an unterminated quote and reports the
// row where it began.
bool parseCsv(const std::string& text, std::vector<std::vector<std::string>>& rows, size_t& badRow) {
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, fieldStarted = false;
  size_t rowStart = 1, line = 1;
  size_t i = 0;
  // A byte-order mark is not part of the first key.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  // A row that holds one blank field is dropped, while a lone comma gives two fields and stays.
  auto endRow = [&] {
    row.push_back(field);
    bool blank = row.size() == 1 && trim(row[0]).empty();
    if (!blank) rows.push_back(row);
    row.clear();
    field.clear();
    fieldStarted = false;
  };
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes stands for one, so the second is skipped and the field
        // stays open.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start; in 5" it is kept as text.
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
      fieldStarted = false;
    } else if (c == '\n') {
      endRow();
      rowStart = ++line;
    } else if (c == '\r') {
      // CRLF files: the line feed ends the row.
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) {
    badRow = rowStart;
    return false;
  }
  if (fieldStarted || !field.empty() || !row.empty()) endRow();
  return true;
}

}  // namespace

bool Localization::loadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  size_t badRow = 0;
  if (!parseCsv(text, rows, badRow)) {
    log::error("localization table: unterminated quote in the row starting on line " +
               std::to_string(badRow));
    return false;
  }
  if (rows.empty() || rows[0].size() < 2) {
    log::error("localization table: the first row must name at least one language after the key column");
    return false;
  }
  std::vector<std::string> langs;
  for (size_t c = 1; c < rows[0].size(); ++c) langs.push_back(trim(rows[0][c]));
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    std::string key = trim(row[0]);
    if (key.empty()) continue;
    for (size_t c = 0; c < langs.size(); ++c) {
      if (langs[c].empty()) continue;
      // langs starts at the second column, so language c has its text in column c + 1; the size
      // test keeps a short row from being read past its end.
      table_[langs[c]][key] = c + 1 < row.size() ? row[c + 1] : std::string();
    }
  }
  return true;
}

bool Localization::loadCsvFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::error("localization table: cannot open " + path.string());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadCsv(ss.str());
}

void Localization::loadLanguage(const std::string& language, const std::string& text) {
  // Creates the language even if no line below holds an entry, so setLanguage finds it after a
  // loader call.
  auto& words = table_[language];
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    // The first equals sign splits the line, so a = b=c gives the key a and the text b=c.
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    words[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
}

const std::string* Localization::findLanguage(const std::string& name) const {
  std::string want = lower(name);
  for (const auto& [lang, words] : table_) {
    // Points at the map's own key, which stays valid when later loads add languages.
    if (lower(lang) == want) return &lang;
  }
  return nullptr;
}

bool Localization::setLanguage(const std::string& name) {
  const std::string* found = findLanguage(name);
  if (!found && loader_ && !name.empty()) {
    if (std::optional<std::string> text = loader_(name)) {
      loadLanguage(name, *text);
      found = findLanguage(name);
    }
  }
  if (!found) {
    log::warning("localization: no language named \"" + name + "\"");
    return false;
  }
  current_ = *found;
  return true;
}

std::vector<std::string> Localization::languages() const {
  std::vector<std::string> out;
  for (const auto& [lang, words] : table_) out.push_back(lang);
  return out;
}

bool Localization::has(const std::string& key) const {
  auto it = table_.find(current_);
  return it != table_.end() && it->second.count(key);
}

std::string Localization::get(const std::string& key) const {
  auto it = table_.find(current_);
  if (it == table_.end()) return key;
  auto w = it->second.find(key);
  return w == it->second.end() ? key : w->second;
}

}  // namespace qv::ui
