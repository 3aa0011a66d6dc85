/*
 * Feeds small in-memory tables to a Localization and checks what lookups return as the selected
 * language changes. Tables come either from CSV text, with one column per language, or from a
 * loader callback that is asked for a language by name. The last test uses the UI fixture to tie
 * the service's lifetime to that of the root object.
 */
#include <gtest/gtest.h>

#include "platform/ui/Localization.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

TEST(Localization, ReadsACsvTableWithQuotesAndSelectsLanguagesByName) {
  Localization loc;
  // The table mixes a leading byte order mark, both line ending styles, a blank line, doubled
  // quotes and a line break inside a quoted cell; all must parse.
  ASSERT_TRUE(
      loc.loadCsv("\xEF\xBB\xBFKEY,English,Russian\r\n"
                  "rec,Record,\xD0\x97\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\r\n"
                  "\n"
                  "hello,\"Hello, \"\"friend\"\"\",\"two\nlines\"\n"
                  "short,Only English\n"));
  EXPECT_FALSE(loc.isSet());
  EXPECT_EQ(loc.get("rec"), "rec");  // no language yet: the key shows
  // Matching ignores case, while language() reports the spelling in the header.
  EXPECT_TRUE(loc.setLanguage("english"));
  EXPECT_TRUE(loc.isSet());
  EXPECT_EQ(loc.language(), "English");
  EXPECT_EQ(loc.get("hello"), "Hello, \"friend\"");
  EXPECT_EQ(loc.get("missing"), "missing");
  EXPECT_TRUE(loc.setLanguage("Russian"));
  EXPECT_EQ(loc.get("rec"), "\xD0\x97\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C");
  EXPECT_EQ(loc.get("hello"), "two\nlines");
  EXPECT_EQ(loc.get("short"), "");  // a short row leaves the later languages empty
  // An unknown language leaves the selection alone.
  EXPECT_FALSE(loc.setLanguage("Klingon"));
  EXPECT_EQ(loc.language(), "Russian");
}

TEST(Localization, BadTablesAreRefusedAndALoaderSuppliesMissingLanguages) {
  Localization loc;
  // This table has a key column but no language; the next one never closes its quote. Neither may
  // leave a language behind.
  EXPECT_FALSE(loc.loadCsv("KEY\nrec\n"));
  EXPECT_FALSE(loc.loadCsv("KEY,EN\nrec,\"open\n"));
  EXPECT_TRUE(loc.languages().empty());
  int asked = 0;
  loc.setLoader([&](const std::string& name) -> std::optional<std::string> {
    ++asked;
    // Returning nullopt makes setLanguage fail for that name.
    if (name != "DE") return std::nullopt;
    return "# German\nrec = Aufnahme\nbroken line\n";
  });
  EXPECT_TRUE(loc.setLanguage("DE"));
  EXPECT_EQ(loc.get("rec"), "Aufnahme");
  EXPECT_FALSE(loc.setLanguage("FR"));
  // One call for DE and one for FR: each unknown language asks the loader once.
  EXPECT_EQ(asked, 2);
}

TEST_F(UiFixture, TheRootOffersItsLocalizationAsAService) {
  EXPECT_EQ(rt.service<Localization>(), &root->localization());
  rt.destroy(rootObject);
  frame();
  // Both lookups must yield null once the root is destroyed and a frame has run, rather than a
  // stale pointer.
  EXPECT_EQ(rt.service<Localization>(), nullptr);
  EXPECT_EQ(rt.service<UiRoot>(), nullptr);
}

}  // namespace
}  // namespace qv::ui::test
