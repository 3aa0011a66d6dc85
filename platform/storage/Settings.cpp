#include "platform/storage/Settings.h"

#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/SettingsDatabase.h"

namespace qv {

std::filesystem::path Settings::fileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "settings.sqlite3";
}

Settings::Settings(std::filesystem::path file)
    : file_(std::move(file)), db_(std::make_unique<SettingsDatabase>()) {
  db_->open(file_, values_);
}

Settings::~Settings() {
  if (db_->state() != SettingsDatabase::State::Writable) {
    if (const std::size_t n = unstored_.size() + (unstoredClear_ ? 1 : 0); n > 0)
      log::error("settings: " + changes(n) + " of this run could not be stored (" + file_.string() +
                 " could not be written) and are lost");
    return;
  }
  if (!failing_) return;
  // Last chances for changes that failed earlier (the disk may have room again by now, or
  // another instance may have let go of its lock): worth a longer wait, and one more try.
  db_->setPatience(true);
  if (catchUp()) return;
  log::warning("settings: " + changes(waiting()) + " not yet in " + file_.string() + " (" + db_->lastError() +
               "); trying once more before quitting");
  if (catchUp()) return;
  log::error("settings: " + changes(waiting()) + " kept in memory could not be written to " + file_.string() + " (" +
             db_->lastError() + ") and are lost");
}

std::size_t Settings::waiting() const { return pending_.size() + (clearPending_ ? 1 : 0); }

std::string Settings::changes(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " changed value" : " changed values");
}

const std::filesystem::path& Settings::movedAside() const { return db_->movedAside(); }

int Settings::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float Settings::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void Settings::setInt(const std::string& key, int v) { set(key, v); }
void Settings::setFloat(const std::string& key, float v) { set(key, v); }
void Settings::setString(const std::string& key, const std::string& v) { set(key, v); }

bool Settings::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Settings::set(const std::string& key, SettingValue value) {
  ++revision_;
  values_[key] = std::move(value);
  persist(key);
}

void Settings::deleteKey(const std::string& key) {
  if (values_.erase(key) == 0 && !pending_.count(key)) return;
  ++revision_;
  persist(key);
}

void Settings::deleteAll() {
  ++revision_;
  values_.clear();
  pending_.clear();
  if (db_->state() != SettingsDatabase::State::Writable) {
    unstored_.clear();
    unstoredClear_ = true;
    return;
  }
  clearPending_ = true;
  if (failing_) {
    catchUp();
  } else if (db_->clear()) {
    clearPending_ = false;
  } else {
    writeFailed();
  }
}

void Settings::persist(const std::string& key) {
  if (db_->state() != SettingsDatabase::State::Writable) {  // said once at open, and counted for the exit
    unstored_.insert(key);
    return;
  }
  if (failing_) {
    // Older changes are still waiting: write them together with this one, in order, so the
    // file never gets a newer value overwritten by an older retry.
    pending_.insert(key);
    catchUp();
    return;
  }
  auto it = values_.find(key);
  bool ok = it != values_.end() ? db_->put(key, it->second) : db_->remove(key);
  if (!ok) {
    pending_.insert(key);
    writeFailed();
  }
}

void Settings::writeFailed() {
  if (failing_) return;
  failing_ = true;
  // Logged once per run of failures: a knob dragged on a full disk would otherwise log every
  // frame.
  log::error("settings: cannot write " + file_.string() + " (" + db_->lastError() +
             "); changes are kept in memory and written again later");
}

bool Settings::catchUp() {
  std::vector<std::string> keys(pending_.begin(), pending_.end());
  if (!db_->catchUp(clearPending_, keys, values_)) return false;
  pending_.clear();
  clearPending_ = false;
  failing_ = false;
  log::info("settings: writing to " + file_.string() + " works again");
  return true;
}

void Settings::save() {
  if (db_->state() != SettingsDatabase::State::Writable) return;
  if (failing_ && !catchUp()) return;
  if (!db_->checkpoint()) {
    log::warning("settings: " + db_->lastError() + " (" + file_.string() + ")");
  }
}

bool Settings::persistent() const { return db_->state() == SettingsDatabase::State::Writable && !failing_; }

}  // namespace qv
