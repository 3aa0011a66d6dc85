// The TAB-separated table of all languages: columns, short rows, fallback and messages.
#include <gtest/gtest.h>

#include "tests/app/localization/LocalizationWorld.h"

using LocalizeSpace::Localizator;
using qv::test::LocalizationWorld;

namespace {

TEST(CsvTable, FindsTheColumnIgnoringCaseAndKeepsCellsExactly) {
  LocalizationWorld w(
      {{"Languages.txt", "EN\nRU\n"},
       {"localization.txt", "KEY\tEN\tRU\nrec\tRec\tЗапись\nq\t\"a, b\"\t \"в, г\" \n\n   \tsp\tпр\n"}});
  Localizator* l = w.service(1, "English");
  // The header says RU, so asking for "ru" exercises the case-insensitive column match.
  l->LanguageParser->LoadLocalization("ru", false);
  // Cells are neither trimmed nor unquoted: the quotes and outer spaces survive, and three blanks
  // count as a key. Only the fully empty line yields no entry.
  EXPECT_EQ(qv::test::dump(l->LocalizedWords), "rec=Запись\nq= \"в, г\" \n   =пр\n");
  EXPECT_FALSE(w.world().logged("warning:"));
}

TEST(CsvTable, AShortRowTakesTheDebugLanguageOrFailsInTheDefaultLoad) {
  // Row b stops after its EN cell, so a load of RU finds nothing there. Rows a and c are complete
  // and show how far each load gets.
  const std::string table = "KEY\tEN\tRU\na\tA\tА\n\nb\tB\nc\tC\tЦ\n";
  {
    LocalizationWorld w({{"Languages.txt", "EN\nRU\n"}, {"localization.txt", table}});
    Localizator* l = w.service(1, "Russian");
    EXPECT_TRUE(
        w.world().logged("warning: Incorrect localization file format!\nstring #2 - can't find language: RU! "
                         "Try load default!"))
        << "the empty line is not counted";
    EXPECT_TRUE(w.world().logged("debug: Load succsess!"));
    // No debug language is stored, so it is EN, and b takes its EN word while a and c keep their
    // RU ones.
    EXPECT_EQ(qv::test::dump(l->LocalizedWords), "a=А\nb=B\nc=Ц\n");
  }
  {
    // RU as the default language: the short row ends the load.
    LocalizationWorld w({{"Languages.txt", "EN\nRU\n"}, {"localization.txt", table}});
    Localizator* l = w.service(1, "English", [](Localizator& s) { s.defaultLanguage = "RU"; });
    EXPECT_TRUE(w.world().logged("error: Failure! No default language!"));
    // Row a was read before the load failed at b and stays in the list; c is never reached.
    EXPECT_EQ(qv::test::dump(l->DefaultWords), "a=А\n");
    EXPECT_TRUE(l->LocalizedWords.empty()) << "the busy parser skipped the current load";
  }
  {
    // A debug language the table lacks: no fallback column.
    LocalizationWorld w({{"Languages.txt", "EN\nRU\n"}, {"localization.txt", table}});
    // Stored before the service is built, because the table is loaded while the service
    // initializes.
    w.world().settings().setString("debugLanguageS", "DE");
    w.service(1, "Russian");
    EXPECT_TRUE(w.world().logged("error: Failure! No default language!"));
  }
}

TEST(CsvTable, MissingEmptyAndForeignTablesAreReported) {
  struct Case {
    std::map<std::string, std::string> files;
    const char* message;
  };
  const Case cases[] = {
      {{{"Languages.txt", "EN\n"}}, "error: No localization file EN.txt"},
      {{{"Languages.txt", "EN\n"}, {"localization.txt", ""}}, "error: No language: EN in localization file!"},
      {{{"Languages.txt", "EN\n"}, {"localization.txt", "\n\n"}},
       "error: No language: EN in localization file!"},
      {{{"Languages.txt", "EN\n"}, {"localization.txt", "KEY\tDE\nx\ty\n"}},
       "error: No language: EN in localization file!"},
      // CR LF: the last header cell is "RU\r" and never matches.
      {{{"Languages.txt", "RU\n"}, {"localization.txt", "KEY\tEN\tRU\r\nx\tX\tИкс\r\n"}},
       "error: No language: RU in localization file!"},
  };
  for (const Case& c : cases) {
    LocalizationWorld w(c.files);
    // Only the last case offers RU. The first four fall back to the default EN, which is why their
    // messages name EN.
    Localizator* l = w.service(1, "Russian", [](Localizator& s) { s.defaultLanguage = "EN"; });
    EXPECT_TRUE(w.world().logged(c.message)) << c.message;
    // In the last case the EN column does hold X for this key, yet the lookup stays empty.
    EXPECT_EQ(l->GetWord("x"), "");
  }
}

TEST(CsvTable, ThreeEqualKeysLeaveTheThird) {
  LocalizationWorld w({{"Languages.txt", "EN\n"}, {"localization.txt", "KEY\tEN\nk\t1\nk\t2\nk\t3\nK\t4\n"}});
  Localizator* l = w.service(1, "English");
  // Loading tells k from K, so the fourth row gets its own entry instead of replacing the 3.
  // Lookups ignore case and stop at k, so neither spelling reaches the 4.
  EXPECT_EQ(qv::test::dump(l->DefaultWords), "k=3\nK=4\n");
  EXPECT_EQ(l->GetWord("K"), "3") << "lookups ignore case and find the first";
}

}  // namespace
