// One stored setting: an int, a float or a string. Main thread.
#pragma once

#include <string>
#include <variant>

namespace qv {

// The index doubles as the type code kept in the database's `type` column, so the order of the
// alternatives must never change.
using SettingValue = std::variant<int, float, std::string>;

enum class SettingType { Int = 0, Float = 1, String = 2 };

inline SettingType settingType(const SettingValue& value) { return static_cast<SettingType>(value.index()); }

}  // namespace qv
