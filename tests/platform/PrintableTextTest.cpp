#include "platform/PrintableText.h"

#include <gtest/gtest.h>

using namespace kd;

TEST(PrintableText, EscapesControlsInvalidBytesAndTheEscapeCharacterOnly) {
    EXPECT_EQ(PrintableText("plain/name.txt"), "plain/name.txt");
    EXPECT_EQ(PrintableText("p\xC5\x99\xC3\xADli\xC5\xA1 \xE2\x82\xAC"),
              "p\xC5\x99\xC3\xADli\xC5\xA1 \xE2\x82\xAC"); // text as it is
    // "\" doubled: a name holding "\xE9" is not one holding the byte.
    EXPECT_EQ(PrintableText("back\\slash \\xE9 \xE9"), "back\\\\slash \\\\xE9 \\xE9");
    EXPECT_EQ(PrintableText("a\nb\rc\td"), "a\\nb\\rc\\td");
    EXPECT_EQ(PrintableText(std::string("\x00\x1B\x7F", 3)), "\\x00\\x1B\\x7F");
    // C1 controls and the Unicode line and paragraph separators.
    EXPECT_EQ(PrintableText("\xC2\x85\xE2\x80\xA8\xE2\x80\xA9"), "\\u0085\\u2028\\u2029");
    // Legacy bytes, a cut sequence, an overlong form and an encoded surrogate.
    EXPECT_EQ(PrintableText("a\xE9.txt"), "a\\xE9.txt");
    EXPECT_EQ(PrintableText("\xC5"), "\\xC5");
    EXPECT_EQ(PrintableText("\xC0\xAF"), "\\xC0\\xAF");
    EXPECT_EQ(PrintableText("\xED\xA0\x80"), "\\xED\\xA0\\x80");
}
