#include "platform/storage/SettingsDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <system_error>

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsFiles.h"
#include "platform/storage/SettingsSalvage.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// How long a write waits for a lock held by another connection. Writes happen on the main
// thread, mostly in a frame, so a lock held elsewhere costs a few milliseconds and the change
// is kept and written again later (Settings does that) instead of stalling the frame.
constexpr int kWriteWaitMs = 5;
// Opening and the last catch-up at exit happen once per run and may wait longer.
constexpr int kOpenWaitMs = 500;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

}  // namespace

SettingsDatabase::~SettingsDatabase() { close(); }

void SettingsDatabase::setPatience(bool atExit) {
  if (db_) sqlite3_busy_timeout(db_, atExit ? kOpenWaitMs : kWriteWaitMs);
}

void SettingsDatabase::remember(const std::string& what) {
  lastError_ = what;
  if (db_) {
    lastError_ += ": ";
    lastError_ += sqlite3_errmsg(db_);
  }
}

SettingsDatabase::Attempt SettingsDatabase::classify(int code) const {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // the file is a database, but not ours (a table of the wrong shape)
      return Attempt::Corrupt;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
      return Attempt::ReadOnly;
    case SQLITE_CANTOPEN: {
      // A folder (or other non-file) under the settings name can never be opened: move it aside.
      std::error_code ec;
      auto type = fs::status(file_, ec).type();
      if (type == fs::file_type::not_found) return Attempt::Failed;
      return type == fs::file_type::regular ? Attempt::ReadOnly : Attempt::Corrupt;
    }
    default:
      return Attempt::Failed;
  }
}

bool SettingsDatabase::exec(const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    lastError_ = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

SettingsDatabase::Attempt SettingsDatabase::tryOpen(std::unordered_map<std::string, SettingValue>& values,
                                                    bool readOnly) {
  close();
  values.clear();
  int rc;
  if (readOnly) {
    // A plain read-only open still reads what a crashed writer left in the -wal file; when
    // even that is refused (no -shm can be made in a read-only folder), the immutable open
    // reads the main file alone. With nothing in the -wal the immutable open comes first:
    // the plain one would create -wal and -shm files with the read-only file's permissions.
    rc = SQLITE_CANTOPEN;
    if (SettingsFiles(file_).walHoldsData()) {
      rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
      if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      close();
      rc =
          sqlite3_open_v2(SettingsFiles(file_).immutableUri().c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
  } else {
    SettingsFiles(file_).matchSidePermissions();
    rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  if (rc != SQLITE_OK) {
    remember("cannot open");
    return classify(rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Opening waits longer for a second instance of the app that holds the lock for a moment:
  // it happens once, and giving up would leave the whole run without persistence. Writes then
  // wait only briefly (see setPatience).
  sqlite3_busy_timeout(db_, kOpenWaitMs);

  auto failed = [&](const char* what) {
    remember(what);
    return classify(sqlite3_extended_errcode(db_));
  };
  if (!readOnly) {
    if (sqlite3_db_readonly(db_, "main") == 1) {
      lastError_ = "the file is read-only";
      return Attempt::ReadOnly;
    }
    // WAL with synchronous=NORMAL: a commit is one append to the -wal file that is handed to
    // the kernel before the write returns, so it survives the app being killed (kill -9, a
    // crash); only a power cut can lose the last commits. FULL would add an fsync to every knob
    // change on the main thread, and save() checkpoints (with a sync) at the points the app
    // names.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL")) {
      return failed("cannot set the journal mode");
    }
  }
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    return failed("cannot check the file");
  }
  rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failed("cannot check the file");
  if (verdict != "ok") {
    // The check gives one line per fault; the log keeps them on one.
    for (char& c : verdict) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    lastError_ = "integrity check failed: " + verdict;
    return Attempt::Corrupt;
  }
  if (!readOnly && !exec(kCreateTable)) return failed("cannot create the table");
  if (!loadRows(values)) return failed("cannot read the settings");
  if (!readOnly && !prepareWrites()) return failed("cannot prepare the writes");
  sqlite3_busy_timeout(db_, kWriteWaitMs);
  return Attempt::Ok;
}

bool SettingsDatabase::loadRows(std::unordered_map<std::string, SettingValue>& values) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr) != SQLITE_OK) {
    // A read-only file that never had a settings table simply holds no settings.
    bool missingTable = sqlite3_errcode(db_) == SQLITE_ERROR &&
                        std::string(sqlite3_errmsg(db_)).find("no such table") != std::string::npos;
    return missingTable && state_ != State::Writable && sqlite3_db_readonly(db_, "main") == 1;
  }
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) SettingsSalvage::takeRow(select, file_, values);
  sqlite3_finalize(select);
  return rc == SQLITE_DONE;
}

bool SettingsDatabase::prepareWrites() {
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                            "value = excluded.value",
                            -1, &put_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM settings", -1, &clear_, nullptr) == SQLITE_OK;
}

SettingsDatabase::State SettingsDatabase::open(const fs::path& file,
                                               std::unordered_map<std::string, SettingValue>& values) {
  close();
  file_ = file;
  state_ = State::Closed;
  movedAside_.clear();
  values.clear();
  if (file_.empty()) {
    log::error("settings: no file given; settings are kept in memory only");
    return state_;
  }
  if (file_.has_parent_path() && !files::createFolder(file_.parent_path())) {
    log::error("settings: cannot create the folder of " + file_.string() +
               "; settings are kept in memory only");
    return state_;
  }

  Attempt attempt = tryOpen(values, false);
  std::unordered_map<std::string, SettingValue> saved;
  if (attempt == Attempt::Corrupt) {
    std::string why = lastError_;
    close();
    // What still reads is taken out before the file goes aside, and goes into the fresh one.
    const std::size_t readable = SettingsSalvage::read(file_, saved);
    movedAside_ = SettingsFiles(file_).moveAside();
    if (movedAside_.empty()) {
      log::error("settings: " + file_.string() + " is unusable (" + why +
                 ") and cannot be moved aside; settings are kept in memory only");
      values = std::move(saved);
      return state_;
    }
    log::error("settings: " + file_.string() + " is unusable (" + why + "); moved it to " + movedAside_.string() +
               (readable > 0 ? " and saved the " + std::to_string(readable) +
                                   (readable == 1 ? " setting" : " settings") + " it still holds into a fresh file"
                             : " and starting with empty settings"));
    attempt = tryOpen(values, false);
    if (attempt == Attempt::Ok && !saved.empty()) {
      std::vector<std::string> keys;
      keys.reserve(saved.size());
      for (const auto& entry : saved) keys.push_back(entry.first);
      state_ = State::Writable;
      if (!catchUp(false, keys, saved))
        log::error("settings: the settings saved from the damaged file cannot be written to " + file_.string() + " (" +
                   lastError_ + "); they are kept in memory for this run");
      for (auto& entry : saved) values[entry.first] = std::move(entry.second);
    }
  }
  if (attempt == Attempt::Ok) {
    state_ = State::Writable;
    return state_;
  }
  if (attempt == Attempt::ReadOnly) {
    std::string why = lastError_;
    if (tryOpen(values, true) == Attempt::Ok) {
      state_ = State::ReadOnly;
      log::error("settings: " + file_.string() + " cannot be written (" + why +
                 "); its values were read, changes are kept in memory only");
      return state_;
    }
  }
  log::error("settings: cannot use " + file_.string() + " (" + lastError_ +
             "); settings are kept in memory only");
  close();
  values.clear();
  return state_;
}

bool SettingsDatabase::step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_DONE;
  if (!ok) remember("write failed");
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

bool SettingsDatabase::bindValue(const std::string& key, const SettingValue& value) {
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(put_, 2, static_cast<int>(settingType(value)));
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(put_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(put_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  return true;
}

bool SettingsDatabase::put(const std::string& key, const SettingValue& value) {
  if (state_ != State::Writable) return false;
  bindValue(key, value);
  return step(put_);
}

bool SettingsDatabase::remove(const std::string& key) {
  if (state_ != State::Writable) return false;
  sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return step(remove_);
}

bool SettingsDatabase::clear() {
  if (state_ != State::Writable) return false;
  return step(clear_);
}

bool SettingsDatabase::catchUp(bool clearFirst, const std::vector<std::string>& keys,
                               const std::unordered_map<std::string, SettingValue>& values) {
  if (state_ != State::Writable) return false;
  if (!exec("BEGIN IMMEDIATE")) return false;
  bool ok = !clearFirst || step(clear_);
  for (const std::string& key : keys) {
    if (!ok) break;
    auto it = values.find(key);
    ok = it != values.end() ? put(key, it->second) : remove(key);
  }
  if (ok && exec("COMMIT")) return true;
  std::string why = lastError_;
  exec("ROLLBACK");
  lastError_ = why;
  return false;
}

bool SettingsDatabase::checkpoint() {
  if (state_ != State::Writable) return false;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    remember("checkpoint failed");
    return false;
  }
  return true;
}

void SettingsDatabase::close() {
  for (sqlite3_stmt** stmt : {&put_, &remove_, &clear_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

}  // namespace qv
