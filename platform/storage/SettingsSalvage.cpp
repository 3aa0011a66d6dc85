#include "platform/storage/SettingsSalvage.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/log/Log.h"
#include "platform/storage/SettingsFiles.h"

namespace qv {

bool SettingsSalvage::takeRow(sqlite3_stmt* select, const std::filesystem::path& file,
                              std::unordered_map<std::string, SettingValue>& rows) {
  const unsigned char* keyText = sqlite3_column_text(select, 0);
  std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                  static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
  const int type = sqlite3_column_int(select, 1);
  switch (type) {
    case static_cast<int>(SettingType::Int):
      rows[key] = sqlite3_column_int(select, 2);
      return true;
    case static_cast<int>(SettingType::Float):
      // SQLite stores a NaN as NULL, so NULL in a float row means NaN.
      rows[key] = sqlite3_column_type(select, 2) == SQLITE_NULL ? std::nanf("")
                                                                 : static_cast<float>(sqlite3_column_double(select, 2));
      return true;
    case static_cast<int>(SettingType::String): {
      const unsigned char* text = sqlite3_column_text(select, 2);
      rows[key] = std::string(text ? reinterpret_cast<const char*>(text) : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
      return true;
    }
    default:
      log::warning("settings: skipping key \"" + key + "\" of unknown type " + std::to_string(type) + " in " +
                   file.string());
      return false;
  }
}

std::size_t SettingsSalvage::read(const std::filesystem::path& file,
                                  std::unordered_map<std::string, SettingValue>& rows) {
  rows.clear();
  const SettingsFiles files(file);
  sqlite3* db = nullptr;
  // Commits a killed writer left in the -wal are only seen through a plain open; without any,
  // the immutable one touches nothing beside the file.
  int rc = files.walHoldsData() ? sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
                                : sqlite3_open_v2(files.immutableUri().c_str(), &db,
                                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  // Both ends of the key order: the scan from the front stops at the first page it cannot
  // read, the one from the back at the last; a row seen by both is taken once.
  for (const char* order : {"ASC", "DESC"}) {
    const std::string sql = std::string("SELECT key, type, value FROM settings ORDER BY key ") + order;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) break;  // no readable table
    while (sqlite3_step(select) == SQLITE_ROW) {
      const unsigned char* keyText = sqlite3_column_text(select, 0);
      const std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      if (rows.count(key) != 0) break;  // the two scans have met: every readable row is in
      takeRow(select, file, rows);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return rows.size();
}

}  // namespace qv
