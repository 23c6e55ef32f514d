/*
 * Feeds short SKILL.md texts to read_skill_front_matter and compares the name and description it
 * finds. A text whose first line is --- is read up to the next such line or the end; any other
 * text is searched in its first lines alone.
 */
#include "skills/front_matter.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    std::string lines(std::string_view line, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(line) + "\n";
        return text;
    }

    struct Case {
        std::string_view label;
        std::string text;
        std::string name;
        std::string description;
    };

    TEST(SkillFrontMatter, ReadsNameAndDescriptionLineByLine)
    {
        // "my-skill" is the fallback passed in below, expected wherever no name key is found; a
        // key with an empty value gives "" instead. Double quotes are stripped before single ones,
        // so "'Both'" loses both pairs, while '"kept"' loses the outer single pair and keeps the
        // double one.
        Case const cases[] = {
            {"a block with both keys", "---\nname: Code Review\ndescription: 'Reviews a diff'\n---\nbody\n",
                "Code Review", "Reviews a diff"},
            {"quotes keep the white space inside them", "---\nname: \" Spaced\"\ndescription: ' x '\n---\n",
                " Spaced", " x "},
            {"double quotes go before single ones", "---\nname: \"'Both'\"\ndescription: '\"kept\"'\n---\n",
                "Both", "\"kept\""},
            {"a comment stays part of the value", "---\nname: Tidy # short\n---\n", "Tidy # short", ""},
            {"a later key replaces an earlier one", "---\nname: First\nname: Second\n---\n", "Second", ""},
            {"no block: a key on the fifth line", "# Title\n\nSome text.\nMore.\nname: Fifth\n", "Fifth", ""},
            {"no block: a key on the 22nd line is past the limit", lines("text", 21) + "name: Late\n",
                "my-skill", ""},
            {"no block: a later --- line is no block", "intro\n---\nname: After\n---\ndescription: Still\n",
                "After", "Still"},
            {"a block reads past the limit",
                "---\n" + lines("key: value", 28) + "description: Deep\n" + lines("key: value", 10)
                    + "---\ndescription: After the block\n",
                "my-skill", "Deep"},
            {"an unclosed block is read to the end", "---\n" + lines("text", 30) + "name: End", "End", ""},
            {"keys are spelled exactly", "---\nName: Capital\nname : Spaced\ndescription:Tight\n---\n",
                "my-skill", "Tight"},
            {"a byte-order mark opens no block",
                "\xEF\xBB\xBF---\nname: Marked\n" + lines("text", 22) + "description: Beyond\n---\n",
                "Marked", ""},
            {"a block scalar gives its indicator", "---\ndescription: |\n  line one\n  line two\n---\n",
                "my-skill", "|"},
            {"an empty name stays empty", "---\nname:\n---\n", "", ""},
            {"CRLF line ends", "---\r\nname: Windows\r\ndescription: Lines\r\n---\r\n", "Windows", "Lines"},
            {"a lone carriage return ends no line", "---\rname: Old\r---\n", "my-skill", ""},
            {"no final line feed", "---\nname: Last", "Last", ""},
            {"an empty file", "", "my-skill", ""},
        };
        for (auto const& c : cases) {
            // Adds the label to a failure message, since the loop runs all cases through the same
            // two checks.
            SCOPED_TRACE(c.label);
            auto found = read_skill_front_matter(c.text, "my-skill");
            EXPECT_EQ(found.name, c.name);
            EXPECT_EQ(found.description, c.description);
        }
    }

} // namespace
} // namespace kestrow
