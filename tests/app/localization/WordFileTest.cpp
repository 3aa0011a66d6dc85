// The per-language word files: the line grammar, the fallbacks and the messages.
#include <gtest/gtest.h>

#include "app/localization/WebLanguageParser.h"
#include "tests/app/localization/LocalizationWorld.h"

using LocalizeSpace::Localizator;
using LocalizeSpace::WebLanguageParser;
using qv::test::LocalizationWorld;

namespace {

// ParseLine gets bare strings here, so a refused line shows up as an empty result. "'quoted': ''"
// is accepted with an empty word while "key only:" is refused: a pair of apostrophes is how a file
// gives a word that is empty. In "fr: 'l'effet'" the inner apostrophe stays and only the outer
// pair goes.
TEST(WordFile, LinesSplitAtColonsAndAreTrimmedAndUnquoted) {
  struct Case {
    const char* line;
    const char* key;  // nullptr: the line is an error
    const char* word;
  };
  const Case cases[] = {
      {"start: 10:30", "start", "10:30"},                  // the word keeps its colon
      {"a: x::y", "a", "x:y"},                             // a doubled colon becomes one
      {"::lead::word::", "lead", "word"},                  // leading and trailing colons vanish
      {"  k :  ' spaced it's '  ", "k", " spaced it's "},  // outer spaces and apostrophes go
      {"'quoted': ''", "quoted", ""},
      {"fr: 'l'effet'", "fr", "l'effet"},
      {"crlf: word\r", "crlf", "word"},
      {"tab:\tword\t", "tab", "word"},
      {"no colon here", nullptr, nullptr},
      {"key only:", nullptr, nullptr},
      {":::", nullptr, nullptr},
      {"   ", nullptr, nullptr},
      {"\r", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto kw = WebLanguageParser::ParseLine(c.line);
    if (!c.key) {
      EXPECT_FALSE(kw) << c.line;
      continue;
    }
    // An empty result has to end the test here, because the next lines dereference it.
    ASSERT_TRUE(kw) << c.line;
    EXPECT_EQ(kw->Key, c.key) << c.line;
    EXPECT_EQ(kw->Word, c.word) << c.line;
  }
}

// A slip in a word file costs its own lines only: the rest is read, and one line names the
// file and the first bad line (its number in the file, empty lines counted).
TEST(WordFile, BadLinesAreSkippedWithOneLineNamingTheFileAndTheFirstOfThem) {
  LocalizationWorld w({{"Languages.txt", "EN\nRU\n"},
                       {"Languages/EN.txt", "a: A\nb: B\nc: C\n"},
                       {"Languages/RU.txt", "a: А\n\nno colon here\nc: Ц\n:::\n"}});
  Localizator* l = w.service(0, "Russian");
  EXPECT_TRUE(w.world().logged("error: Incorrect file format! Languages/RU.txt line 3: \"no colon here\" "
                               "(2 lines without a key and a word skipped, 2 read)"));
  EXPECT_EQ(w.count("Incorrect file format"), 1);
  EXPECT_EQ(qv::test::dump(l->LocalizedWords), "a=А\nc=Ц\nb=ERROR!\n") << "the lines after it are read too";
  // The parser is free again: the next load reads.
  l->SetLanguage(std::string("EN"));
  EXPECT_EQ(qv::test::dump(l->LocalizedWords), "a=A\nb=B\nc=C\n");
}

TEST(WordFile, CrLfFileTrimsWordsAndSkipsItsBlankLine) {
  LocalizationWorld w({{"Languages.txt", "EN\n"}, {"Languages/EN.txt", "a: A\r\nb: B\r\n\r\nc: C\r\n"}});
  Localizator* l = w.service(0, "English");
  EXPECT_TRUE(w.world().logged("error: Incorrect file format! Languages/EN.txt line 3: \"\\x0d\""));
  EXPECT_EQ(qv::test::dump(l->DefaultWords), "a=A\nb=B\nc=C\n");
}

// A word file with no word at all used to be loaded again by every lookup of every label.
TEST(WordFile, AServiceLeftWithoutWordsDoesNotLoadAgainOnEveryLookup) {
  LocalizationWorld w({{"Languages.txt", "EN\n"}, {"Languages/EN.txt", "nothing here\nnor here\n"}});
  Localizator* l = w.service(0, "English");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(l->GetWord("rec"), "");
  EXPECT_EQ(w.count("Incorrect file format"), 1) << "the default and the current list read one file";
}

// The entries of DE.txt come first in their own file order (four, two). The three keys it lacks
// are then appended in the order of EN.txt: one, three, five.
TEST(WordFile, MissingKeysAreFilledWithErrorInTheDefaultOrder) {
  LocalizationWorld w({{"Languages.txt", "EN\nDE\n"},
                       {"Languages/EN.txt", "one: One\ntwo: Two\nthree: Three\nfour: Four\nfive: Five\n"},
                       {"Languages/DE.txt", "four: Vier\ntwo: Zwei\n"}});
  Localizator* l = w.service(0, "German");
  EXPECT_EQ(w.count("Mismatch of entries count"), 1);
  EXPECT_TRUE(w.world().logged(
      "warning: Mismatch of entries count:\nDefault language (EN) = 5 / Current language (DE) = 2"));
  EXPECT_EQ(qv::test::dump(l->LocalizedWords),
            "four=Vier\ntwo=Zwei\none=ERROR!\nthree=ERROR!\nfive=ERROR!\n");
  EXPECT_EQ(l->GetWord("three"), "ERROR!");
}

// The count check compares lengths alone: two entries against two pass, although "two" is absent
// and "zwo" is extra. Looking up "two" then gives an empty string and a warning, not "ERROR!" and
// not the English word.
TEST(WordFile, SameLengthWithAnotherKeyIsNotFixed) {
  LocalizationWorld w({{"Languages.txt", "EN\nDE\n"},
                       {"Languages/EN.txt", "one: One\ntwo: Two\n"},
                       {"Languages/DE.txt", "one: Eins\nzwo: Zwei\n"}});
  Localizator* l = w.service(0, "German");
  EXPECT_FALSE(w.world().logged("Mismatch"));
  EXPECT_EQ(l->GetWord("two"), "");
  EXPECT_TRUE(w.world().logged("warning: Wrong Key!"));
}

// CurrentLanguage still says RU while the words come from EN.txt, so the language code does not
// tell which file was read.
TEST(WordFile, MissingCurrentFileLoadsTheDefaultOneSilently) {
  LocalizationWorld w({{"Languages.txt", "EN\nRU\n"}, {"Languages/EN.txt", "a: A\n"}});
  Localizator* l = w.service(0, "Russian");
  EXPECT_EQ(l->CurrentLanguage(), "RU");
  EXPECT_EQ(qv::test::dump(l->LocalizedWords), "a=A\n");
  EXPECT_FALSE(w.world().logged("warning:"));
  EXPECT_FALSE(w.world().logged("error:"));
}

TEST(WordFile, DuplicateKeysKeepTheFirstOfTwoAndTheThirdOfThree) {
  struct Case {
    const char* file;
    const char* kept;
    long warnings;
  };
  const Case cases[] = {
      {"k: one\nk: two\n", "k=one\n", 1},
      {"k: one\nk: two\nk: three\n", "k=three\n", 2},
      {"k: one\nK: two\n", "k=one\nK=two\n", 0},  // the check is case-sensitive
  };
  for (const Case& c : cases) {
    LocalizationWorld w({{"Languages.txt", "EN\n"}, {"Languages/EN.txt", c.file}});
    Localizator* l = w.service(0, "English");
    EXPECT_EQ(qv::test::dump(l->DefaultWords), c.kept) << c.file;
    EXPECT_EQ(w.count("warning: Key dublicate! 'k' / 'k'") + w.count("warning: Key dublicate! 'K'"),
              c.warnings * 2)  // the default and the current list each
        << c.file;
    if (c.warnings > 0) {
      EXPECT_TRUE(w.world().logged("debug: Key 'k' was removed!"));
    }
  }
}

}  // namespace
