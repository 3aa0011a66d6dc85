# Turns words.json into the shipped localization resources, in both formats:
#   <OUT>/Languages.txt        one language code a line, in the source's order
#   <OUT>/localization.txt     the table: "KEY", then a column per language; TAB-separated
#   <OUT>/Languages/<code>.txt one "key: 'word'" a line per language
# Usage: cmake -DWORDS=words.json -DOUT=<assets folder> -P generate_words.cmake
#
# The source is checked first, so a word that one of the formats cannot carry stops the build
# with a message naming it instead of shipping a table and word files that disagree.
cmake_minimum_required(VERSION 3.25)

if(NOT WORDS OR NOT OUT)
  message(FATAL_ERROR "generate_words.cmake: give -DWORDS=<file> and -DOUT=<folder>")
endif()
file(READ "${WORDS}" json)

string(JSON default_language ERROR_VARIABLE err GET "${json}" default)
if(err)
  message(FATAL_ERROR "${WORDS}: no \"default\" language: ${err}")
endif()
string(JSON language_count ERROR_VARIABLE err LENGTH "${json}" languages)
if(err OR language_count EQUAL 0)
  message(FATAL_ERROR "${WORDS}: no \"languages\" list")
endif()
string(JSON word_count ERROR_VARIABLE err LENGTH "${json}" words)
if(err OR word_count EQUAL 0)
  message(FATAL_ERROR "${WORDS}: no \"words\" list")
endif()

set(tab "\t")
set(languages "")
math(EXPR last_language "${language_count} - 1")
foreach(i RANGE ${last_language})
  string(JSON code GET "${json}" languages ${i})
  if(NOT code MATCHES "^[A-Z][A-Z]$")
    message(FATAL_ERROR "${WORDS}: language \"${code}\" is not two upper-case letters")
  endif()
  if(code IN_LIST languages)
    message(FATAL_ERROR "${WORDS}: language ${code} is listed twice")
  endif()
  list(APPEND languages ${code})
endforeach()
if(NOT default_language IN_LIST languages)
  message(FATAL_ERROR "${WORDS}: the default language ${default_language} is not in the list")
endif()

# A character class of what no cell may hold: TAB ends a table cell, CR and LF end a line.
set(breaks "[\t\r\n]")
set(table "KEY")
foreach(code IN LISTS languages)
  string(APPEND table "${tab}${code}")
  set(file_${code} "")
endforeach()
string(APPEND table "\n")

set(seen_keys "")
math(EXPR last_word "${word_count} - 1")
foreach(w RANGE ${last_word})
  string(JSON key ERROR_VARIABLE err GET "${json}" words ${w} key)
  if(err OR key STREQUAL "")
    message(FATAL_ERROR "${WORDS}: entry ${w} has no key")
  endif()
  # A key is the text before the first colon of a word-file line, trimmed and with one
  # apostrophe removed at each end: it may hold none of these, or it would read back otherwise.
  if(key MATCHES "${breaks}" OR key MATCHES ":" OR key MATCHES "^[ ']" OR key MATCHES "[ ']$")
    message(FATAL_ERROR "${WORDS}: key \"${key}\" holds a colon, a TAB or a line break, or starts or ends with a space or an apostrophe")
  endif()
  # Lookups ignore letter case, so two keys that differ only in case would shadow each other.
  string(TOLOWER "${key}" folded)
  if(folded IN_LIST seen_keys)
    message(FATAL_ERROR "${WORDS}: key \"${key}\" is listed twice (letter case is ignored)")
  endif()
  list(APPEND seen_keys "${folded}")

  set(row "${key}")
  foreach(code IN LISTS languages)
    string(JSON word ERROR_VARIABLE err GET "${json}" words ${w} ${code})
    if(err OR word STREQUAL "")
      message(FATAL_ERROR "${WORDS}: key \"${key}\" has no word in ${code}")
    endif()
    # Word files drop empty pieces between colons, so "::" would read back as ":".
    if(word MATCHES "${breaks}" OR word MATCHES "::")
      message(FATAL_ERROR "${WORDS}: the ${code} word of \"${key}\" holds a TAB, a line break or \"::\"")
    endif()
    string(APPEND row "${tab}${word}")
    # The apostrophes keep spaces and apostrophes at the ends of the word as they are.
    string(APPEND file_${code} "${key}: '${word}'\n")
  endforeach()
  string(APPEND table "${row}\n")
endforeach()

string(REPLACE ";" "\n" language_lines "${languages}")
file(WRITE "${OUT}/Languages.txt" "${language_lines}\n")
file(WRITE "${OUT}/localization.txt" "${table}")
foreach(code IN LISTS languages)
  file(WRITE "${OUT}/Languages/${code}.txt" "${file_${code}}")
endforeach()
message(STATUS "localization: ${word_count} keys in ${language_count} languages")
