/*
 * Checks that pushed key events turn into one-frame edges and a held state when beginFrame runs,
 * that key names convert both ways, and that the system language follows the locale.
 */
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"

namespace qv {
namespace {

TEST(Input, KeyEdgesLastOneFrameAndRepeatsAreIgnored) {
  Input in;
  in.pushKey(Key::A, true);
  in.pushKey(Key::A, true);  // auto-repeat
  in.beginFrame();
  EXPECT_TRUE(in.keyDown(Key::A));
  EXPECT_TRUE(in.key(Key::A));
  in.beginFrame();
  EXPECT_FALSE(in.keyDown(Key::A));
  EXPECT_TRUE(in.key(Key::A));
  in.pushKey(Key::A, false);
  in.beginFrame();
  EXPECT_TRUE(in.keyUp(Key::A));
  EXPECT_FALSE(in.key(Key::A));
  // Down and up inside one frame: both edges are seen.
  in.pushKey(Key::B, true);
  in.pushKey(Key::B, false);
  in.beginFrame();
  EXPECT_TRUE(in.keyDown(Key::B));
  EXPECT_TRUE(in.keyUp(Key::B));
  EXPECT_FALSE(in.key(Key::B));
}

TEST(Input, KeyNamesRoundTrip) {
  for (int i = 0; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    // The cast relies on the key values running from 0 to kKeyCount - 1 without gaps.
    EXPECT_EQ(keyFromName(keyName(k)), k);
  }
  EXPECT_EQ(keyName(Key::X), "X");
  EXPECT_EQ(keyFromName("x"), Key::X);
  EXPECT_EQ(keyFromName("q"), Key::Q);
  EXPECT_EQ(keyFromName("7"), Key::Alpha7);
  EXPECT_EQ(keyFromName("space"), Key::Space);
  EXPECT_FALSE(keyFromName("NoSuchKey").has_value());
}

TEST(Application, SystemLanguageComesFromTheLocaleAsAnEnglishName) {
  struct Case {
    const char* locale;
    const char* name;
  };
  // The plain "C" locale counts as English, while a language code that is not recognised gives
  // "Unknown".
  for (Case c : {Case{"de_DE.UTF-8", "German"}, Case{"ru_RU.UTF-8", "Russian"}, Case{"zh_CN", "Chinese"},
                 Case{"ja_JP.UTF-8", "Japanese"}, Case{"en_US.UTF-8", "English"}, Case{"es_ES", "Spanish"},
                 Case{"C", "English"}, Case{"xx_YY", "Unknown"}}) {
    // LC_ALL overrides the other locale variables, so the machine's own settings do not matter. A
    // new Application is made for each case, after the variable is set.
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(Application().systemLanguage(), c.name) << c.locale;
  }
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace qv
