/*
 * Reads an XML property list with pugixml and logs the path and the keys found; the values are
 * parsed but not logged.
 */
#include "app/ownsounds/ParsePlist.h"

#include <pugixml.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Runtime.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

std::map<std::string, std::string> ParsePlist::parse(const std::string& xml) {
  std::map<std::string, std::string> out;
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return out;
  const pugi::xml_node dict = doc.child("plist").child("dict");
  // A dictionary lists <key> elements, each followed by its value element.
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    // The value is whatever node follows the key, read as plain text:
    // <key>A</key><string>x</string> gives A -> "x", while a nested dictionary or a missing value
    // gives "". A repeated key keeps its last value.
    const pugi::xml_node value = key.next_sibling();
    out[key.text().get()] = value ? value.text().get() : "";
  }
  return out;
}

void ParsePlist::onStart() {
  std::string path = runtime().app().dataPath().string() + "/Info.plist";
  for (size_t at; (at = path.find("Data/")) != std::string::npos;) path.erase(at, 5);
  qv::log::debug(path);
  std::string why;
  const auto text = qv::files::readFile(path, &why);
  if (!text) {
    qv::log::debug("Info.plist: " + why);
    return;
  }
  for (const auto& [key, value] : parse(*text)) qv::log::debug(key);
}
