/*
 * Runs a table of format strings through TextFormat::Composite, covering numbered placeholders,
 * number patterns, doubled braces and malformed input. Whatever cannot be understood is left in
 * the text and is not an error.
 */
#include "core_framework/utilities/text_format.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, PlaceholdersPatternsAndBraces) {
    // Halves round away from zero, so -1234.5 gives -1,235 and 2.25 gives 2.3. In "{{{0}}}" the
    // outer pairs become single braces around the argument, giving "{a}". An index past the last
    // argument leaves its placeholder as written.
    const struct {
        const char* format;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"Level {0}", {"3"}, "Level 3"},
        {"{1}/{0}", {"4", "9"}, "9/4"},
        {"{0:n0}", {"1234567"}, "1,234,567"},
        {"{0:n0}", {"-1234.5"}, "-1,235"},
        {"{0:n2}", {"1234.5"}, "1,234.50"},
        {"{0:n}", {"1000"}, "1,000.00"},
        {"{0:f1}", {"2.25"}, "2.3"},
        {"{0:d3}", {"7"}, "007"},
        {"{0:#,##0}", {"987654"}, "987,654"},
        {"{0:#,##0}", {"0"}, "0"},
        {"{0:0.00}", {"3.14159"}, "3.14"},
        {"{0:n0}", {"+12"}, "12"},
        {"{0:n0} coins", {"many"}, "many coins"},  // not a number: as it is
        {"{0:x}", {"255"}, "255"},                  // not a pattern: as it is
        {"{{1}}", {"a", "b"}, "{1}"},
        {"{{{0}}}", {"a"}, "{a}"},
        {"{2} stays", {"a"}, "{2} stays"},
        {"{0", {"a"}, "{0"},
        {"{a}", {"x"}, "{a}"},
        {"lone } brace", {}, "lone } brace"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BRCore::TextFormat::Composite(c.format, c.arguments), c.expected) << c.format;
}

}  // namespace
