#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/textutil.h"

namespace {

TEST(TextUtil, TrimSkipCutStrip) {
  char a[] = " \t\r\n hello world \v\f ";
  trimBlanks(a);
  EXPECT_STREQ(a, "hello world");
  char blanks[] = " \t \n";
  trimBlanks(blanks);
  EXPECT_STREQ(blanks, "");
  EXPECT_STREQ(skipBlanks("  \tx y"), "x y");

  char line[] = "key = 1 // note";
  EXPECT_EQ(cutLineComment(line), line + 8);
  EXPECT_STREQ(line, "key = 1 ");
  char none[] = "plain";
  EXPECT_EQ(cutLineComment(none), nullptr);

  char q[] = "\"quoted\"";
  stripQuotes(q);
  EXPECT_STREQ(q, "quoted");
  char one[] = "\"";
  stripQuotes(one);
  EXPECT_STREQ(one, "");
}

TEST(TextUtil, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"*.TEX", "wall.tex", false, true},  {"*.TEX", "wall.tex", true, false},
      {"a?c", "abc", true, true},          {"a?c", "ac", true, false},
      {"*", "", true, true},               {"abc", "abcd", true, false},
      {"abc", "abc", true, true},          {"a*b*c", "aXXbYc", true, true},
      {"a*b*c", "aXXbY", true, false},     {"*x", "xxxx", true, true},
      {"", "", true, true},                {"", "a", true, false},
      {"?", "", true, false},              {"*?", "", true, false},
      {"**", "", true, true},              {"a**", "a", true, true},
      {"*a*", "bab", true, true},          {"*a*", "bbb", true, false},
      {"*ab", "aab", true, true},          {"*ab", "abab", true, true},
      {"*ab", "abba", true, false},        {"a*a", "a", true, false},
      {"*?*?*", "x", true, false},         {"*?*?*", "xy", true, true},
      {"GRUNT*", "grunt_03", false, true}, {"GRUNT*", "grunt_03", true, false},
      {"*Room_?2", "eastroom_12", false, true},
      {"*Room_?2", "eastroom_12x", false, false},
      {"hero*", "hero", true, true},       {"*_*_*", "crate_big_01", true, true},
      {"*_*_*_*", "crate_big_01", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.text, c.caseSensitive), c.match) << c.pattern << " / " << c.text;
}

// The matcher as the text helpers define it: a star tries the rest of the pattern at every
// position, shortest run first. Exponential in the stars, so only for short texts.
bool wildcardReference(const char* p, const char* t, bool caseSensitive) {
  for (; *p; p++) {
    if (*p == '*') {
      for (const char* at = t;; at++) {
        if (wildcardReference(p + 1, at, caseSensitive)) return true;
        if (!*at) return false;
      }
    }
    if (!*t) return false;
    if (*p != '?' && (caseSensitive ? *p != *t : tolower(uint8_t(*p)) != tolower(uint8_t(*t)))) return false;
    t++;
  }
  return !*t;
}

// Every word of up to `length` letters of the alphabet.
std::vector<std::string> wildcardWords(const std::string& alphabet, size_t length) {
  std::vector<std::string> out{""};
  for (size_t from = 0; from < out.size(); from++)
    if (out[from].size() < length)
      for (char c : alphabet) out.push_back(out[from] + c);
  return out;
}

TEST(TextUtil, WildcardMatchAnswersAsTheDefinitionForEveryShortPatternAndText) {
  const std::vector<std::string> patterns = wildcardWords("a*?B", 5), texts = wildcardWords("abA", 5);
  int differences = 0;
  for (const std::string& p : patterns)
    for (const std::string& t : texts)
      for (bool caseSensitive : {false, true})
        if (wildcardMatch(p.c_str(), t.c_str(), caseSensitive) != wildcardReference(p.c_str(), t.c_str(), caseSensitive) &&
            ++differences <= 10)
          ADD_FAILURE() << "'" << p << "' against '" << t << "', case " << (caseSensitive ? "kept" : "ignored");
  EXPECT_EQ(differences, 0);
}

// A trigger's actor pattern or damage wildcard of many stars is matched against every name it
// meets: it must answer at once, matching or not. The matcher runs on a thread of its own so that a
// slow one fails here instead of holding the run; the limit is far above what the steps take.
TEST(TextUtil, WildcardMatchOfManyStarsAgainstALongNameAnswersAtOnce) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  static const Case cases[] = {
      {"*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"*e*e*e*e*e*e*e*e*e*e*e*e*x", "monster_generator_eastern_hall_entrance_seventeen", false},
      {"*?*?*?*?*?*?*?*?*?*?*?*?z", "zombie_crawler_spawned_at_the_east_gate_number_09", false},
      {"*a*a*a*a*a*a*a*a*a*a*a*a", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},
  };
  auto answers = std::make_shared<std::promise<int>>();
  std::future<int> done = answers->get_future();
  std::thread([answers] {
    int right = 0;
    for (const Case& c : cases) right += wildcardMatch(c.pattern, c.text, false) == c.match;
    answers->set_value(right);
  }).detach();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the matcher did not answer";
  EXPECT_EQ(done.get(), int(std::size(cases)));
}

}  // namespace
