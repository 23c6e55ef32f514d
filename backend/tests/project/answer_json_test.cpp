/*
 * Checks that two routes from a record to JSON text agree byte for byte: the direct writer, and a
 * JSON value built first and then dumped by the library. Each test feeds its records to one shared
 * template, so no expected text is spelled out and the library's output is the reference. The
 * sample values are picked for the places where a hand-written writer could drift: escapes,
 * ill-formed UTF-8, empty lists, absent values and number limits.
 */
#include "core/adapter.h"
#include "git/branches.h"
#include "git/commits.h"
#include "project/file_pair.h"
#include "project/file_snapshot.h"
#include "project/file_tree.h"
#include "project/project_status.h"

#include <gtest/gtest.h>
#include <limits>

namespace kestrow {
namespace {

    // The records that write their answers as text write the bytes their to_json gives through the library,
    // as the page would otherwise receive them: every field, in order, escapes, ill-formed bytes, nulls and
    // the largest numbers included.
    template<class T>
    void expect_same_json(T const& value)
    {
        std::string written;
        adapter_detail::write_answer(written, value);
        // In the dump, -1 means no line breaks or indentation and false leaves non-ASCII
        // characters unescaped. The replace handler turns ill-formed bytes into U+FFFD, where the
        // default handler would throw.
        EXPECT_EQ(written,
            adapter_detail::to_answer(value).dump(
                -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }

    // At 18446744073709551615 this is the longest number a field can need, 20 digits.
    constexpr auto max64 = std::numeric_limits<std::uint64_t>::max();
    constexpr auto max32 = std::numeric_limits<std::uint32_t>::max();

    TEST(AnswerJson, FileListingsWriteWhatTheLibraryWrites)
    {
        expect_same_json(std::vector<FileSnapshotEntry> {});
        expect_same_json(std::vector<FileSnapshotEntry> {
            {"src/a.ts", 5, 1'700'000'000'123},
            {"quote \" back \\ tab \t caf\xC3\xA9", 0, 0},
            {"stray \xFF byte", max64, max64},
        });
        expect_same_json(std::vector<FileTreeEntry> {
            {"src", true, std::nullopt},
            {"src/a.ts", false, 11},
            {"src/link", false, std::nullopt},
            {"new\nline \x01", false, max64},
        });
    }

    TEST(AnswerJson, AFilePairWritesWhatTheLibraryWrites)
    {
        expect_same_json(FilePair {});
        // Two texts of 4.5 MB: room for the answer is large enough to be offered 2 MiB pages.
        std::string large;
        for (int line = 0; large.size() < 4'500'000; ++line)
            large += "export const value" + std::to_string(line) + " = \"text\";\t// \xE2\x82\xAC\n";
        // The library escapes 0x1b as a control character but leaves 0x7f as it is, so the two sit
        // side by side here.
        expect_same_json(FilePair {"src/a.ts", large, large + "\x7f\x1b[0m"});
        // 0xE9 opens a three-byte sequence that the dot cuts short, and 0xC0 0x80 is an overlong
        // form. Both routes must put in the same number of replacement characters.
        expect_same_json(FilePair {"caf\xE9.txt", "old \xC0\x80", "new \\ \r\n"});
    }

    TEST(AnswerJson, AStatusWritesWhatTheLibraryWrites)
    {
        expect_same_json(ProjectStatus {.root_path = "/tmp/plain folder"});
        // The totals do not add up to the files' counts, which is fine here: only the writing is
        // compared.
        expect_same_json(ProjectStatus {
            .root_path = "/tmp/repo/sub",
            .git_root = "/tmp/repo",
            .is_git_repo = true,
            .branch = "feature/\xC3\xA9",
            .upstream = std::nullopt,
            .files = {
                {.path = "a.txt", .status = "M", .additions = 1, .deletions = max32},
                {.path = "new \"name\"", .old_path = "old\tname", .status = "R", .additions = 0},
                {.path = "untracked \xFF", .status = "??", .additions = 3, .is_untracked = true},
            },
            .additions = max32,
            .deletions = 7,
        });
    }

    TEST(AnswerJson, BranchesAndCommitsWriteWhatTheLibraryWrites)
    {
        expect_same_json(std::vector<BranchInfo> {
            {"main", "refs/heads/main", true, false, "origin/main", "abc1234"},
            {"origin/fix \"it\"", "refs/remotes/origin/fix \"it\"", false, true, std::nullopt, "def5678"},
        });
        // The first commit has an empty third field and a filled last one, the second the reverse,
        // so both lists are written empty and with two entries.
        expect_same_json(std::vector<CommitInfo> {
            {"0123456789abcdef0123456789abcdef01234567", "0123456", {}, "Ann \xC3\x85", "ann@example.com",
                "3 days ago", "Fix \"quotes\" and \\ slashes\t", {"HEAD -> main", "tag: v1"}},
            {"fedcba9876543210fedcba9876543210fedcba98", "fedcba9",
                {"0123456789abcdef0123456789abcdef01234567", "1111111111111111111111111111111111111111"},
                "Bob \xE9", "", "1 year ago", "", {}},
        });
    }

} // namespace
} // namespace kestrow
