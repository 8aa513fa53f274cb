/*
 * Checks the wildcard matcher through its two entry points: WildcardMatch gives a yes/no answer,
 * and MatchPattern returns a code that says where a match stopped. The cases fix the rules. Only
 * A-Z fold case. A '*' takes any run, including none. A '?' takes one whole UTF-8 character, or
 * one byte that is not UTF-8. A <...> set holds characters and code-point ranges, is negated by
 * '!' or '^', and matches nothing when malformed. One test runs long runs of stars against 20000
 * characters, and the last compares thousands of random set-free masks with Python's fnmatch run
 * in a subprocess.
 */
#include "zip/base/WildMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "support/TempDir.h"

using namespace kd;

TEST(Wildcard, MasksOfTheEngine) {
    // The mask needs a literal dot: "readme." matches with an empty tail, while "readme" has no
    // dot at all.
    EXPECT_TRUE(WildcardMatch("*.*", "readme."));
    EXPECT_FALSE(WildcardMatch("*.*", "readme"));
    // Case folds across the whole name, so lower-case ".txt" takes "TXT".
    EXPECT_TRUE(WildcardMatch("*.txt", "Notes.TXT"));
    EXPECT_TRUE(WildcardMatch("*", ""));
    // Each star may take nothing, so two stars in a row still let "a" match.
    EXPECT_TRUE(WildcardMatch("a**", "a"));
    // A '?' must take a character, so it fails on empty text.
    EXPECT_FALSE(WildcardMatch("?", ""));
    EXPECT_TRUE(WildcardMatch("[x].txt", "[X].TXT")); // brackets are ordinary characters
}

TEST(Wildcard, ResultCodes) {
    // MatchPatternEnd means text is left over after the pattern. MatchTextEnd means pattern is
    // left after the text, even behind a star, as with "a*x" on "abc".
    EXPECT_EQ(MatchPattern("abc", "abc"), MatchValid);
    EXPECT_EQ(MatchPattern("ab", "abc"), MatchPatternEnd);
    EXPECT_EQ(MatchPattern("abc", "ab"), MatchTextEnd);
    EXPECT_EQ(MatchPattern("a*x", "abc"), MatchTextEnd);
    // A failed set gives MatchRange, a differing plain character gives MatchLiteral, and an empty
    // set gives MatchBadPattern.
    EXPECT_EQ(MatchPattern("a<0-9>", "ab"), MatchRange);
    EXPECT_EQ(MatchPattern("abd", "abc"), MatchLiteral);
    EXPECT_EQ(MatchPattern("a<>", "ab"), MatchBadPattern);
}

TEST(Wildcard, Sets) {
    EXPECT_TRUE(WildcardMatch("file<0-9>.dat", "file7.dat"));
    EXPECT_FALSE(WildcardMatch("file<0-9>.dat", "fileA.dat"));
    EXPECT_FALSE(WildcardMatch("file<!0-9>.dat", "file7.dat"));
    EXPECT_TRUE(WildcardMatch("file<!0-9>.dat", "fileA.dat"));
    EXPECT_TRUE(WildcardMatch("file<^0-9>.dat", "fileA.dat"));
    // Sets fold case too, so <abc> takes 'B'.
    EXPECT_TRUE(WildcardMatch("<abc>x", "Bx"));
    EXPECT_TRUE(WildcardMatch("<a-cx-z>", "y"));
    EXPECT_FALSE(WildcardMatch("<z-a>", "m")); // a reversed range holds nothing
    // A '-' with no characters around it is literal, so this set holds only '-'.
    EXPECT_TRUE(WildcardMatch("<->", "-"));
    // The star has to leave exactly one digit for the set. "abc" ends without one.
    EXPECT_TRUE(WildcardMatch("*<0-9>", "abc7"));
    EXPECT_FALSE(WildcardMatch("*<0-9>", "abc"));
    EXPECT_TRUE(WildcardMatch("<č-ž>.txt", "ř.txt")); // ranges over code points
}

TEST(Wildcard, MalformedSetsMatchNothing) {
    // Each pattern has an empty, unclosed or half-open set. The result is MatchBadPattern even for
    // "x*<!>" against "ab", where the literal x already differs, so the set is judged before any
    // text decides.
    for (const char* pattern : {"<>", "<!>", "<^>", "a<b", "<a->", "<a-", "*<>", "x*<!>"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(MatchPattern(pattern, ""), MatchBadPattern);
        EXPECT_EQ(MatchPattern(pattern, "ab"), MatchBadPattern);
        EXPECT_FALSE(WildcardMatch(pattern, "a"));
    }
}

TEST(Wildcard, QuestionMarkTakesOneUtf8Character) {
    EXPECT_TRUE(WildcardMatch("?.txt", "ž.txt"));
    EXPECT_TRUE(WildcardMatch("a?c", "a€c"));
    EXPECT_TRUE(WildcardMatch("a?c", "a漢c"));
    // "€" is one character of three bytes, so two '?' cannot split it.
    EXPECT_FALSE(WildcardMatch("a??c", "a€c"));
    // The star takes nothing and the '?' takes the whole multibyte character.
    EXPECT_TRUE(WildcardMatch("*?", "€"));
    EXPECT_FALSE(WildcardMatch("Ž*", "ž")); // only A-Z fold
}

// Names of a legacy encoding (bytes that are no UTF-8) match only themselves: the byte
// E9 is not "é", and C3 alone is not "Ã".
TEST(Wildcard, BytesThatAreNoUtf8AreCharactersOfTheirOwn) {
    EXPECT_TRUE(WildcardMatch("a\xE9*", "a\xE9.txt"));
    // A lone byte that is not UTF-8 still counts as exactly one character for '?'.
    EXPECT_TRUE(WildcardMatch("a?.txt", "a\xE9.txt"));
    EXPECT_FALSE(WildcardMatch("aé*", "a\xE9.txt"));
    EXPECT_FALSE(WildcardMatch("\xC3\x83", "\xC3"));
    EXPECT_FALSE(WildcardMatch("*.<\x8D-ž>", "a.\xFF")); // no range from a byte
    EXPECT_FALSE(WildcardMatch("*.<À-ž>", "a.\xC5"));
    EXPECT_TRUE(WildcardMatch("*.<À-ž>", "a.Å"));
}

TEST(Wildcard, ManyStarsStayFast) {
    // There is no 'b' among 20000 'a's. The expectation relies on the matcher not retrying every
    // placement of the eight stars, which would take combinatorial time.
    const std::string as(20000, 'a');
    EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*b", as));
    EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*b", as + "b"));
    // No 'c' appears anywhere, so every arrangement of the stars and '?' must fail.
    EXPECT_FALSE(WildcardMatch("*?*?*?*?*?*?*?*c", as));
}

// Random masks without sets, checked against Python's fnmatch on lower-cased input.
TEST(Wildcard, AgreesWithPythonFnmatch) {
    // A fixed seed keeps the 4000 cases the same on every run, so a failure can be reproduced.
    std::mt19937 rng(20240601);
    auto randomText = [&](const std::string& alphabet, int maxLength) {
        // The length is drawn from 0 to maxLength, so empty patterns and texts occur too.
        std::string s(static_cast<std::size_t>(rng() % static_cast<unsigned>(maxLength + 1)), ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    std::vector<std::pair<std::string, std::string>> cases;
    for (int i = 0; i < 4000; ++i)
        cases.emplace_back(randomText("aB.*?*", 7), randomText("abA.B", 9));

    test::TempDir dir;
    std::ostringstream input;
    for (const auto& [pattern, text] : cases)
        input << pattern << '\t' << text << '\n';
    const std::string data = dir.write("cases.txt", input.str());
    const std::string script =
        dir.write("check.py", "import fnmatch, sys\n"
                              "for line in open(sys.argv[1]).read().splitlines():\n"
                              "    p, t = line.split('\\t')\n"
                              "    print(1 if fnmatch.fnmatchcase(t.lower(), p.lower()) else 0)\n");
    std::string output;
    // A nonzero exit, for example with no python3 present, stops the test and prints what the
    // command wrote.
    ASSERT_EQ(test::runCommand("python3 " + script + " " + data, &output), 0) << output;
    std::istringstream answers(output);
    for (const auto& [pattern, text] : cases) {
        // The value stays -1 if the output runs short of answers, and is then read as "no match".
        int expected = -1;
        answers >> expected;
        ASSERT_EQ(WildcardMatch(pattern, text), expected == 1)
            << "pattern '" << pattern << "' text '" << text << "'";
    }
}
