// Text that comes from outside (input scripts, localization tables) never crashes the kit: a
// fixed-seed stream of mangled variants of valid texts must parse or fail cleanly.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/Localization.h"

namespace qv::ui::test {
namespace {

// Variants of `seed`: bytes replaced, dropped, duplicated, and random bytes (NUL, quotes,
// line breaks, high bytes included).
std::vector<std::string> mangled(const std::string& seed, int count) {
  std::mt19937 rng(1234);
  const std::string alphabet = std::string("\"#,= \t\r\n-.0123456789eE") + '\0' + "\xFF\xC3";
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string s = seed;
    int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !s.empty(); ++e) {
      size_t at = rng() % s.size();
      switch (rng() % 4) {
        case 0:
          s[at] = alphabet[rng() % alphabet.size()];
          break;
        case 1:
          s.erase(at, 1 + rng() % 4);
          break;
        case 2:
          s.insert(at, s.substr(at, rng() % 6));
          break;
        case 3:
          s.insert(at, 1, static_cast<char>(rng() % 256));
          break;
      }
    }
    out.push_back(s);
  }
  return out;
}

class GarbageInput : public ::testing::Test {
 protected:
  GarbageInput() { log::setStderr(false); }
  ~GarbageInput() override { log::setStderr(true); }
};

TEST_F(GarbageInput, InputScriptsParseOrFailNamingALine) {
  const std::string valid =
      "# demo\n0.1 tap DemoButton\n0.5 drag \"Knob 1\" 30 -40\n1 key Space down\n1.5 pointer 540 960 move\n";
  int failed = 0;
  for (const std::string& text : mangled(valid, 2000)) {
    InputScript s;
    if (!s.parse(text)) {
      ++failed;
      EXPECT_NE(s.error().find("input script line "), std::string::npos) << s.error();
      EXPECT_TRUE(s.actions().empty());
    } else {
      for (const auto& a : s.actions()) EXPECT_GE(a.at, 0);
    }
  }
  EXPECT_GT(failed, 100);  // the stream does exercise the error paths
}

TEST_F(GarbageInput, LocalizationTablesLoadOrAreRefused) {
  const std::string valid = "KEY,English,Russian\nrec,Record,\"Zap, \"\"x\"\"\"\nhello,Hello,Privet\n";
  for (const std::string& text : mangled(valid, 2000)) {
    Localization loc;
    if (loc.loadCsv(text) && !loc.languages().empty()) {
      EXPECT_TRUE(loc.setLanguage(loc.languages().front()));
      (void)loc.get("rec");
    }
  }
}

}  // namespace
}  // namespace qv::ui::test
