// A debugging aid: before its first frame it reads the app's "Info.plist" (the app's data
// path + "/Info.plist", with every "Data/" taken out) as an XML property list and logs its path
// and every key. A missing or malformed file is logged and ignored.
//
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"

class ParsePlist : public qv::Component {
 public:
  void onStart() override;

  // The top-level dictionary of a property list: key -> the value's text. Empty when the
  // text is not a property list.
  static std::map<std::string, std::string> parse(const std::string& xml);
};
