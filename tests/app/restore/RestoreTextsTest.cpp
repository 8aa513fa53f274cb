/*
 * Checks that the closing report ends with each failed name on its own line, its raw byte and
 * newline escaped, followed by its failure text.
 */
#include "app/core/restore/RestoreTexts.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(RestoreTexts, TheClosingBoxNamesEachFailureOnOneReadableLine) {
    const std::vector<TExtractFailure> failures = {
        {3, "d\xE9/a\nb.txt", "Wrong password", TExtractProblem::Other}};
    const std::string box = extractionReport("EN", 1, 0, failures);
    EXPECT_TRUE(box.ends_with("\nd\\xE9/a\\nb.txt: " + failureText("EN", failures[0]))) << box;
}

} // namespace
} // namespace kd
