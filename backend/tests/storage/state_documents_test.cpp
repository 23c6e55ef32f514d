/*
 * Checks the storage commands by running their command table entries inside the test process, then
 * comparing the exact text of each answer with what is on disk. Each test creates a PrivateProfile
 * before its first call, because the commands find their folder through the environment that the
 * profile redirects. Files are planted either directly or through the save commands, and contents,
 * modes and leftover files are inspected afterwards. Steps within a test often build on files left
 * by earlier steps, so their order matters.
 */
#include "app/command_table.h"
#include "support/calls.h"
#include "support/private_profile.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace kestrow {
namespace {

    using testing::PrivateProfile;

    // The command's answer as the page receives it: the JSON text of its value, or "error: " and its text.
    std::string call(std::string_view name, nlohmann::json args = nlohmann::json::object())
    {
        auto const* entry = command_table().find(name);
        EXPECT_NE(entry, nullptr) << name;
        // run_entry waits for the reply before it returns, so a test can look at the files
        // straight after a call.
        auto answer = testing::run_entry(*entry, std::move(args));
        return answer ? *answer : "error: " + answer.error();
    }

    // Gives the JSON text a successful call returns: value(nullptr) is the four characters null,
    // and value("") is a pair of quotes, so "no value" and "empty document" stay distinct.
    std::string value(nlohmann::json const& json)
    {
        return json.dump();
    }

    // Builds the same prefix that call() puts before a failure, so refusals and successes can be
    // compared as plain strings in one table.
    std::string error(std::string_view text)
    {
        return "error: " + std::string(text);
    }

    unsigned mode_of(std::filesystem::path const& path)
    {
        struct stat info { };
        ::stat(path.c_str(), &info);
        // The mask drops the file type bits but keeps setuid, setgid and sticky along with the
        // permissions, so a stray special bit would also fail a comparison with 0600 or 0700.
        return info.st_mode & 07777;
    }

    // Each name serves both as the suffix of the load_ and save_ commands and as the stem of the
    // .json file, which lets the tests derive both from one list.
    constexpr std::string_view documents[] = {"workspaces", "terminals", "history", "settings", "activity"};

    // Loading, clearing and measuring must all succeed on a profile whose data folder does not
    // exist yet, and none of them may create it as a side effect.
    TEST(StateDocuments, FirstStartAnswersEmptyAndCreatesNothing)
    {
        PrivateProfile profile;
        for (auto document : documents)
            EXPECT_EQ(call("load_" + std::string(document)), value("")) << document;
        for (auto type : {"workspaces", "terminals", "history", "settings", "activity", "all"})
            EXPECT_EQ(call("clear_storage", {{"storageType", type}}), value(nullptr)) << type;
        // The answer is compared as text, so the order of the keys and the form 0.0 instead of 0
        // are part of what is checked.
        EXPECT_EQ(call("get_storage_stats"),
            std::string(
                R"({"workspaces_size":0.0,"terminals_size":0.0,"history_size":0.0,"settings_size":0.0,)"
                R"("activity_size":0.0,"total_size":0.0})"));
        EXPECT_FALSE(std::filesystem::exists(profile.root() / "data"));
    }

    TEST(StateDocuments, ASaveIsReadBackByteForByte)
    {
        struct Case {
            std::string document;
            std::string text;
        };
        // The texts are chosen to catch any parsing, trimming or re-encoding on the way:
        // characters outside ASCII, no text, a trailing newline without valid JSON, and a leading
        // byte order mark.
        Case const cases[] = {
            {"settings", "{\"petId\":\"k\u00e4tzchen \u732b \U0001F408\",\"petScale\":0.45}"},
            {"history", ""},
            {"workspaces", "not json at all\n"},
            {"terminals", "\xEF\xBB\xBF{\"sessions\":[]}"},
            {"activity", R"({"items":[],"settings":{"maxItems":100}})"},
        };
        PrivateProfile profile;
        for (auto const& [document, text] : cases) {
            SCOPED_TRACE(document);
            // The longer text goes in first, so a save that overwrote in place without truncating
            // would leave a tail of x after the shorter text and fail the comparison below.
            ASSERT_EQ(call("save_" + document, {{"data", std::string(4096, 'x')}}), value(nullptr));
            ASSERT_EQ(call("save_" + document, {{"data", text}}), value(nullptr));
            EXPECT_EQ(call("load_" + document), value(text));
            auto file = profile.data_dir() / (document + ".json");
            EXPECT_EQ(testing::read_file(file), text);
            EXPECT_EQ(mode_of(file), 0600u);
        }
        // The saves had to create these folders themselves, so both the app's folder and its
        // parent must come out private to the user.
        EXPECT_EQ(mode_of(profile.data_dir()), 0700u);
        EXPECT_EQ(mode_of(profile.data_dir().parent_path()), 0700u);
    }

    TEST(StateDocuments, UnreadablePathsAreRefusedWithTheirError)
    {
        PrivateProfile profile;
        auto dir = profile.data_dir();
        // The byte 0xFF never occurs in UTF-8, so loading must fail. The file is 9 bytes long,
        // which gives the 9 / 1024 = 0.0087890625 expected from get_storage_stats below, where the
        // folder and the FIFO count as 0.0.
        testing::write_file(dir / "terminals.json", "{\"a\":\"\xFF\"}");
        std::filesystem::create_directories(dir / "activity.json");
        ASSERT_EQ(::mkfifo((dir / "history.json").c_str(), 0600), 0);

        struct Case {
            std::string command;
            nlohmann::json args;
            std::string answer;
        };
        Case const cases[] = {
            {"load_terminals", {}, error("stream did not contain valid UTF-8")},
            {"load_activity", {}, error("Is a directory (os error 21)")},
            {"save_activity", {{"data", "{}"}}, error("Is a directory (os error 21)")},
            // A FIFO would block an ordinary open until a writer came; it is refused at once instead.
            {"load_history", {}, error("Not a regular file")},
            {"save_history", {{"data", "{}"}}, error("Not a regular file")},
            {"get_storage_stats", {},
                std::string(R"({"workspaces_size":0.0,"terminals_size":0.0087890625,"history_size":0.0,)"
                            R"("settings_size":0.0,"activity_size":0.0,"total_size":0.0087890625})")},
        };
        // An empty {} in the table makes a null JSON value, which is replaced by an empty object,
        // the form call() uses when a command takes no arguments.
        for (auto const& [command, args, answer] : cases)
            EXPECT_EQ(call(command, args.is_null() ? nlohmann::json::object() : args), answer) << command;
        // A refusal must leave the path as it was: the invalid bytes are still there, and the FIFO
        // has not been replaced by a regular file.
        EXPECT_EQ(testing::read_file(dir / "terminals.json"), "{\"a\":\"\xFF\"}");
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "history.json"));
    }

    TEST(StateDocuments, TheFirstSaveOfARunKeepsTheVersionItReplaces)
    {
        PrivateProfile profile;
        auto dir = profile.data_dir();
        // The old text is cut off in the middle, which shows that the backup is a copy of bytes
        // and does not depend on the old version being valid JSON.
        testing::write_file(dir / "workspaces.json", "{\"written by an older run\":");
        ASSERT_EQ(call("save_workspaces", {{"data", "{\"first\":1}"}}), value(nullptr));
        ASSERT_EQ(call("save_workspaces", {{"data", "{\"second\":2}"}}), value(nullptr));
        // Two saves have happened, yet the backup still holds the older run's text and not
        // {"first":1}: the second save must not push out the version kept by the first.
        EXPECT_EQ(testing::read_file(dir / "workspaces.json.bak"), "{\"written by an older run\":");
        EXPECT_EQ(call("load_workspaces"), value("{\"second\":2}"));

        // A document that did not exist leaves no backup; backups count in no size.
        ASSERT_EQ(call("save_history", {{"data", "{}"}}), value(nullptr));
        EXPECT_FALSE(std::filesystem::exists(dir / "history.json.bak"));
        // {"second":2} is 12 bytes, so the size is 12 / 1024; adding the .bak file would give a
        // larger number.
        EXPECT_EQ(nlohmann::json::parse(call("get_storage_stats"))["workspaces_size"], 12.0 / 1024);

        // Clearing removes the backup along with the document, so the cleared content does not
        // live on beside it.
        ASSERT_EQ(call("clear_storage", {{"storageType", "workspaces"}}), value(nullptr));
        EXPECT_FALSE(std::filesystem::exists(dir / "workspaces.json"));
        EXPECT_FALSE(std::filesystem::exists(dir / "workspaces.json.bak"));
    }

    // The copies `keep_unreadable_document` made of a document, by file name, with their content.
    std::map<std::string, std::string> unreadable_copies(
        std::filesystem::path const& dir, std::string_view name)
    {
        std::map<std::string, std::string> copies;
        // The accepted form is the document name, ".unreadable-", eight digits, a dash, six
        // digits, an optional dash and number, then ".json".
        std::regex const pattern(std::string(name) + R"(\.unreadable-\d{8}-\d{6}(-\d+)?\.json)");
        for (auto const& entry : std::filesystem::directory_iterator(dir)) {
            auto file = entry.path().filename().string();
            // The filter is looser than the pattern on purpose: a copy with an unexpected name is
            // listed as "misnamed" and makes a comparison fail, where skipping it would hide it.
            if (file.starts_with(std::string(name) + ".unreadable"))
                copies[std::regex_match(file, pattern) ? file : "misnamed " + file]
                    = testing::read_file(entry.path());
        }
        return copies;
    }

    TEST(StateDocuments, AnUnreadableDocumentIsCopiedWhereNoSaveOrClearingReachesIt)
    {
        struct Case {
            std::string document;
            std::string bytes;
        };
        // The contents range from cut-off JSON and invalid UTF-8 to text that parses well, such as
        // the last two. The command copies whatever is stored and leaves the judgement of what is
        // unreadable to its caller.
        Case const cases[] = {
            {"workspaces", R"({"workspaces":[{"id":"w1","name":"Site"},{"id":"w2")"},
            {"terminals", "{\"sessions\":[{\"title\":\"\xFF\xFE\"}]}"},
            {"history", "not json"},
            {"settings", R"({"themePreset":"midnight-2","githubToken":""})"},
            {"activity", R"({"items":[null]})"},
        };
        PrivateProfile profile;
        auto dir = profile.data_dir();
        for (auto const& [document, bytes] : cases) {
            SCOPED_TRACE(document);
            testing::write_file(dir / (document + ".json"), bytes);
            auto answer = call("keep_unreadable_document", {{"storageType", document}});
            ASSERT_FALSE(answer.starts_with("error")) << answer;
            // The answer is a JSON string holding the full path of the copy, so it has to be
            // parsed to remove the quotes and escapes before it is used as a path.
            std::filesystem::path copy = nlohmann::json::parse(answer).get<std::string>();
            EXPECT_EQ(copy.parent_path(), dir);
            EXPECT_EQ(mode_of(copy), 0600u);
            // The original stays in place: this is a copy, not a move.
            EXPECT_EQ(testing::read_file(dir / (document + ".json")), bytes);

            // The page saves over it, twice as in two runs; then the user clears the document.
            ASSERT_EQ(call("save_" + document, {{"data", "{}"}}), value(nullptr));
            ASSERT_EQ(call("save_" + document, {{"data", "{\"later\":1}"}}), value(nullptr));
            ASSERT_EQ(call("clear_storage", {{"storageType", document}}), value(nullptr));
            // Comparing whole maps checks three things at once: the copy survived, it has the name
            // that was reported, and the saves and the clearing added no further copy.
            EXPECT_EQ(unreadable_copies(dir, document),
                (std::map<std::string, std::string> {{copy.filename().string(), bytes}}));
        }
    }

    TEST(StateDocuments, OnlyTheNewestFiveCopiesOfADocumentAreKept)
    {
        PrivateProfile profile;
        auto dir = profile.data_dir();
        // The activity copy is made before the others, so if the limit of five were shared between
        // documents, it would be the first to go.
        testing::write_file(dir / "activity.json", "activity");
        ASSERT_FALSE(call("keep_unreadable_document", {{"storageType", "activity"}}).starts_with("error"));
        for (int version = 1; version <= 7; ++version) {
            testing::write_file(dir / "workspaces.json", "version " + std::to_string(version));
            ASSERT_FALSE(
                call("keep_unreadable_document", {{"storageType", "workspaces"}}).starts_with("error"));
        }
        // Copies are told apart by content because their names are not known beforehand. Of seven
        // versions, 1 and 2 must be gone and 3 to 7 remain.
        std::set<std::string> kept;
        for (auto const& [file, content] : unreadable_copies(dir, "workspaces"))
            kept.insert(content);
        EXPECT_EQ(
            kept, (std::set<std::string> {"version 3", "version 4", "version 5", "version 6", "version 7"}));
        // The set merges equal contents, so the number of files is checked separately.
        EXPECT_EQ(unreadable_copies(dir, "workspaces").size(), 5u);
        EXPECT_EQ(unreadable_copies(dir, "activity").size(), 1u);
    }

    TEST(StateDocuments, KeepingACopyOfNothingIsRefused)
    {
        PrivateProfile profile;
        EXPECT_EQ(call("keep_unreadable_document", {{"storageType", "history"}}),
            error("Nothing is stored for history"));
        // "all" is valid for clear_storage but not here, since a copy is made of one document at a
        // time.
        EXPECT_EQ(
            call("keep_unreadable_document", {{"storageType", "all"}}), error("Unknown storage type: all"));
        std::filesystem::create_directories(profile.data_dir() / "activity.json");
        EXPECT_EQ(call("keep_unreadable_document", {{"storageType", "activity"}}),
            error("Is a directory (os error 21)"));
        // A file where the data folder should be.
        std::filesystem::remove_all(profile.data_dir());
        testing::write_file(profile.data_dir(), "a file");
        EXPECT_EQ(call("keep_unreadable_document", {{"storageType", "workspaces"}}),
            error("Not a directory (os error 20)"));
    }

    TEST(StorageMaintenance, ClearingDeletesOnlyWhatItNames)
    {
        PrivateProfile profile;
        auto dir = profile.data_dir();
        for (auto document : documents)
            testing::write_file(dir / (std::string(document) + ".json"), "{}");
        // A file that belongs to no document; it must survive even the clearing of "all".
        testing::write_file(dir / "notes.txt", "mine");

        ASSERT_EQ(call("clear_storage", {{"storageType", "settings"}}), value(nullptr));
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
        EXPECT_TRUE(std::filesystem::exists(dir / "workspaces.json"));
        EXPECT_TRUE(std::filesystem::exists(dir / "activity.json"));

        // "all" goes in table order and stops at the first document it cannot delete.
        std::filesystem::remove(dir / "history.json");
        std::filesystem::create_directory(dir / "history.json");
        // Puts back the document cleared above, so that its survival shows the clearing stopped at
        // history: workspaces and terminals come before it and are deleted, settings and activity
        // come after it and stay.
        testing::write_file(dir / "settings.json", "{}");
        EXPECT_EQ(call("clear_storage", {{"storageType", "all"}}), error("Is a directory (os error 21)"));
        EXPECT_FALSE(std::filesystem::exists(dir / "workspaces.json"));
        EXPECT_FALSE(std::filesystem::exists(dir / "terminals.json"));
        EXPECT_TRUE(std::filesystem::exists(dir / "settings.json"));
        EXPECT_TRUE(std::filesystem::exists(dir / "activity.json"));
        EXPECT_EQ(testing::read_file(dir / "notes.txt"), "mine");

        // Names must match exactly: another case, a missing letter or a leading space is refused
        // and never taken for a near match or for "all".
        for (std::string type : {"All", "workspace", " workspaces", ""})
            EXPECT_EQ(call("clear_storage", {{"storageType", type}}), error("Unknown storage type: " + type));
        EXPECT_TRUE(std::filesystem::exists(dir / "activity.json"));
    }

    // 1536 / 1024 = 1.5 and 3 / 1024 = 0.0029296875, which add up to 1.5029296875. These fractions
    // are exact in binary, so comparing text is reliable. The empty history file and the missing
    // terminals file both give 0.0.
    TEST(StorageMaintenance, SizesAreKibibytesOfEachDocument)
    {
        PrivateProfile profile;
        auto dir = profile.data_dir();
        testing::write_file(dir / "workspaces.json", std::string(1536, 'w'));
        testing::write_file(dir / "history.json", "");
        testing::write_file(dir / "activity.json", std::string(3, 'a'));
        EXPECT_EQ(call("get_storage_stats"),
            std::string(
                R"({"workspaces_size":1.5,"terminals_size":0.0,"history_size":0.0,"settings_size":0.0,)"
                R"("activity_size":0.0029296875,"total_size":1.5029296875})"));
    }

    TEST(StateDocuments, NoDataFolderMeansEveryCommandFails)
    {
        struct Case {
            std::optional<std::string> home;
            std::optional<std::string> data_home;
        };
        // A relative folder is no folder: it would depend on where the app happened to start.
        for (auto const& [home, data_home] :
            {Case {std::nullopt, std::nullopt}, Case {"relative/home", "relative/data"}, Case {"", ""}}) {
            // A new profile for each case undoes the variables changed by the case before it.
            PrivateProfile profile;
            profile.set("HOME", home);
            profile.set("XDG_DATA_HOME", data_home);
            for (auto document : documents) {
                EXPECT_EQ(call("load_" + std::string(document)), error("Failed to get app data dir"));
                EXPECT_EQ(call("save_" + std::string(document), {{"data", "{}"}}),
                    error("Failed to get app data dir"));
            }
            // The type is invalid too, yet the folder error is the one reported: the data folder
            // is resolved before the type is checked.
            EXPECT_EQ(
                call("clear_storage", {{"storageType", "nonsense"}}), error("Failed to get app data dir"));
            EXPECT_EQ(call("get_storage_stats"), error("Failed to get app data dir"));
            EXPECT_EQ(call("get_platform_info"), error("Failed to get app data dir"));
            // The one command here that does not need the data folder, so it still has to answer.
            EXPECT_FALSE(call("get_app_resources").starts_with("error"));
        }
    }

} // namespace
} // namespace kestrow
