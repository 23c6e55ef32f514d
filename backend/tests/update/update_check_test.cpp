/*
 * Runs whole update checks against a fake release API and tests the manifest rewriting on its own.
 * A check fetches the latest release, finds its latest.json asset, downloads that and compares its
 * version with the running one; a newer version is answered as JSON and kept in the shared state.
 * Tests bend this path by editing a JSON table of routes and handing it to set_routes() before
 * they call check(). state.take() then shows what the check left pending.
 */
#include "update/update_check.h"

#include "support/outcome.h"
#include "update/release_records.h"
#include "update_fixture.h"

#include <chrono>
#include <gtest/gtest.h>

namespace kestrow::update {
namespace {

    using testing::asset_path;
    using testing::latest_path;

    // Expected for a token that is absent, empty or nothing but whitespace.
    constexpr std::string_view token_required
        = "GitHub Personal Access Token is required for checking updates in a private repository.";

    // Turns the three possible results into text that one string comparison can check: an error
    // behind a prefix, `null` when there is no update, or the update as JSON.
    std::string answer_text(std::expected<std::optional<UpdateInfo>, std::string> const& answer)
    {
        if (!answer)
            return "error: " + answer.error();
        if (!*answer)
            return "null";
        // ordered_json keeps keys in the order they were added, where plain json would sort them,
        // so comparing the text also fixes the order of the answer's keys.
        nlohmann::ordered_json json = **answer;
        return json.dump();
    }

    // Adds a one-call check and helpers for editing routes to the fixture. A route holds its body
    // as serialized text, so the setters replace a body whole and a single field cannot be changed
    // in place.
    class UpdateCheck : public testing::UpdateFeedTest {
    protected:
        std::string check(std::optional<std::string> token = "secret")
        {
            return answer_text(check_for_updates_custom(app, state, std::move(token)));
        }

        // The release routes with `change` applied to them.
        nlohmann::json routes_with(std::function<void(nlohmann::json&)> const& change)
        {
            // The table is built and signed afresh on each call, so what one case changes does not
            // carry over into the next.
            auto routes = release_routes(package, keys().sign(package));
            change(routes);
            return routes;
        }

        // Gives a reference into `routes`, so an assignment through it changes the table itself.
        static nlohmann::json& release_of(nlohmann::json& routes) { return routes[std::string(latest_path)]; }
        static void set_release(nlohmann::json& routes, nlohmann::json const& release)
        {
            release_of(routes)["body"] = release.dump();
        }
        static void set_manifest(nlohmann::json& routes, nlohmann::json const& manifest)
        {
            routes[asset_path(7)]["body"] = manifest.dump();
        }
        // Gives a parsed copy. Edits to it have no effect on the routes until set_manifest()
        // writes them back.
        static nlohmann::json manifest_of(nlohmann::json& routes)
        {
            return nlohmann::json::parse(routes[asset_path(7)]["body"].get<std::string>());
        }
    };

    TEST_F(UpdateCheck, FindsTheUpdateAndKeepsItPending)
    {
        EXPECT_EQ(check(),
            R"({"version":"1.0.2","currentVersion":"1.0.1","date":"2024-05-01T12:30:00Z",)"
            R"("body":"Faster terminals."})");
        auto pending = state.take();
        ASSERT_TRUE(pending);
        // Asset 7 is latest.json and asset 8 the `kestrow` package. The pending update points at
        // the package's path on the API, yet the requests show just the release and the manifest:
        // a check does not download the package.
        EXPECT_EQ(pending->download_url, api().origin() + asset_path(8));
        EXPECT_EQ(
            api().requested_paths(), (std::vector<std::string> {std::string(latest_path), asset_path(7)}));

        auto requests = api().requests();
        EXPECT_EQ(requests[0]["headers"]["Accept"], "application/vnd.github+json");
        // With this type GitHub's asset endpoint sends the file's own bytes; otherwise it answers
        // with JSON that describes the asset.
        EXPECT_EQ(requests[1]["headers"]["Accept"], "application/octet-stream");
        for (auto const& request : requests) {
            EXPECT_EQ(request["headers"]["Authorization"], "Bearer secret");
            EXPECT_EQ(request["headers"]["User-Agent"], "kestrow");
        }
    }

    TEST_F(UpdateCheck, RefusesAMissingTokenWithoutARequest)
    {
        // Blanks, tabs and line breaks alone count as no token, so all three get the same message.
        for (auto token : {std::optional<std::string>(), std::optional<std::string>(""),
                 std::optional<std::string>(" \n\t\r\n ")})
            EXPECT_EQ(check(token), "error: " + std::string(token_required));
        // A control character would end the header and start another one.
        EXPECT_EQ(
            check("sec\nX-Injected: 1"), "error: Failed to fetch latest release metadata: builder error");
        // None of the four checks above got as far as the API.
        EXPECT_TRUE(api().requests().empty());
    }

    TEST_F(UpdateCheck, SendsTheTrimmedToken)
    {
        // The line break at the end has to be trimmed before the header is built, because a
        // control character inside a token makes the request fail, as the test above shows.
        EXPECT_NE(check("  \tsecret \n"), "null");
        for (auto const& request : api().requests())
            EXPECT_EQ(request["headers"]["Authorization"], "Bearer secret");
    }

    TEST_F(UpdateCheck, ReportsEachFailingStep)
    {
        auto latest = std::string(latest_path);
        // Each case starts from routes that work and breaks one thing, so the expected text tells
        // which step stopped the check.
        struct Case {
            char const* name;
            std::function<void(nlohmann::json&)> change;
            std::string expected;
        };
        // A body that is not JSON and one that lacks a field give this same text; the parser's own
        // message does not appear in it.
        auto const decoding
            = std::string("error: Failed to parse release metadata JSON: error decoding response body");
        // A route that was erased is answered with 404. Status 599 has no standard phrase, hence
        // the placeholder in its message. Columns count from 1: in `{"version": }` the closing
        // brace stands at column 13, where a value was due, and in `{} x` the stray letter is at
        // column 4.
        Case const cases[] = {
            {"release missing", [&](auto& routes) { routes.erase(latest); },
                "error: GitHub API returned error status when fetching latest release: 404 Not Found"},
            {"release status without phrase", [&](auto& routes) { routes[latest]["status"] = 599; },
                "error: GitHub API returned error status when fetching latest release: 599 <unknown status "
                "code>"},
            {"release not JSON", [&](auto& routes) { routes[latest]["body"] = "<html>"; }, decoding},
            {"release without tag_name",
                [&](auto& routes) {
                    // A null body is allowed, so the missing tag_name is what makes this release
                    // fail.
                    set_release(routes, {{"body", nullptr}, {"assets", nlohmann::json::array()}});
                },
                decoding},
            {"release without assets",
                [&](auto& routes) {
                    set_release(routes, {{"tag_name", "v1"}});
                },
                decoding},
            {"release as an array without assets",
                [&](auto& routes) {
                    // A braced list becomes a JSON object only if each element is a pair that
                    // starts with a string, so this one is an array. It is read as tag, body and
                    // assets in order, which parses, and the check stops later, at the search for
                    // latest.json.
                    set_release(routes, {"v1", nullptr, nlohmann::json::array()});
                },
                "error: latest.json not found in the latest release assets."},
            {"only Latest.json",
                [&](auto& routes) {
                    // Asset names are matched by exact case: id 7 still serves a good manifest,
                    // but under this name it is not found.
                    set_release(
                        routes, {{"tag_name", "v1"}, {"assets", {{{"name", "Latest.json"}, {"id", 7}}}}});
                },
                "error: latest.json not found in the latest release assets."},
            {"manifest failing", [&](auto& routes) { routes[asset_path(7)]["status"] = 500; },
                "error: GitHub API returned error status when fetching latest.json asset: 500 Internal "
                "Server "
                "Error"},
            {"manifest not JSON", [&](auto& routes) { routes[asset_path(7)]["body"] = "{\"version\": }"; },
                "error: Failed to parse latest.json: syntax error while parsing value - unexpected '}'; "
                "expected "
                "'[', '{', or a literal at line 1 column 13"},
            {"manifest with trailing text", [&](auto& routes) { routes[asset_path(7)]["body"] = "{} x"; },
                "error: Failed to parse latest.json: syntax error while parsing value - invalid literal; "
                "expected "
                "end of input at line 1 column 4"},
            {"manifest without this platform",
                [&](auto& routes) {
                    // The version is still newer than the running one, so the platform's entry is
                    // needed. For an older version its absence would not matter, as the next test
                    // shows.
                    auto manifest = manifest_of(routes);
                    manifest["platforms"].erase("linux-x86_64");
                    set_manifest(routes, manifest);
                },
                "error: Error checking for updates: the update manifest has no `linux-x86_64` platform"},
            {"manifest without a signature",
                [&](auto& routes) {
                    // A missing signature already fails the check, before any package is
                    // downloaded.
                    auto manifest = manifest_of(routes);
                    manifest["platforms"]["linux-x86_64"].erase("signature");
                    set_manifest(routes, manifest);
                },
                "error: Error checking for updates: the update manifest's `linux-x86_64` platform has no "
                "`signature`"},
            {"version not semantic",
                [&](auto& routes) {
                    // Semantic versions need three numbers, and `1.2` has no patch number.
                    auto manifest = manifest_of(routes);
                    manifest["version"] = "1.2";
                    set_manifest(routes, manifest);
                },
                "error: Error checking for updates: the update manifest's version `1.2` is not a semantic "
                "version"},
            {"date in blank-separated form",
                [&](auto& routes) {
                    // This is the same moment as the `2024-05-01T12:30:00Z` in the first test, but
                    // RFC 3339 allows no blank before the offset.
                    auto manifest = manifest_of(routes);
                    manifest["pub_date"] = "2024-05-01 12:30:00 +00:00";
                    set_manifest(routes, manifest);
                },
                "error: Error checking for updates: the update manifest's pub_date `2024-05-01 12:30:00 "
                "+00:00` "
                "is not an RFC 3339 date"},
        };
        for (auto const& [name, change, expected] : cases) {
            api().set_routes(routes_with(change));
            EXPECT_EQ(check(), expected) << name;
        }
    }

    TEST_F(UpdateCheck, AnswersNullForTheRunningOrAnOlderVersion)
    {
        // The running version is 1.0.1. `v1.0.1+build.7` equals it, since a leading `v` is
        // accepted and build metadata does not count in the order. `1.0.1-rc.1` is older, because
        // a pre-release comes before its release, and `0.9.12` is older by its major number,
        // whatever follows.
        for (auto version : {"1.0.1", "v1.0.1+build.7", "1.0.0", "1.0.1-rc.1", "0.9.12"}) {
            // Puts an update in place first; without it, the empty take() below would not show
            // that the check cleared anything.
            state.replace(PendingUpdate {.version = "earlier"});
            api().set_routes(routes_with([&](auto& routes) {
                auto manifest = manifest_of(routes);
                manifest["version"] = version;
                // What it does not install needs no entry for this platform.
                manifest.erase("platforms");
                set_manifest(routes, manifest);
            }));
            EXPECT_EQ(check(), "null") << version;
            EXPECT_FALSE(state.take()) << "an update kept by an earlier check is dropped";
        }
    }

    TEST_F(UpdateCheck, AFailedCheckKeepsTheEarlierUpdate)
    {
        // This check fills the state with version 1.0.2. The next one fails at its first request
        // and must leave that entry alone.
        ASSERT_NE(check(), "null");
        api().set_routes(routes_with([](auto& routes) { routes.erase(std::string(latest_path)); }));
        EXPECT_TRUE(check().starts_with("error: GitHub API returned error status"));
        auto pending = state.take();
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->version, "1.0.2");
    }

    TEST_F(UpdateCheck, DownloadsTheFirstManifestOfTwo)
    {
        api().set_routes(routes_with([](auto& routes) {
            // Two assets share the name latest.json. The requested paths below show that id 7,
            // listed first, is used and id 9 is not tried.
            set_release(routes,
                {{"tag_name", "v1.0.2"},
                    {"assets",
                        {{{"name", "latest.json"}, {"id", 7}}, {{"name", "latest.json"}, {"id", 9}},
                            {{"name", "kestrow"}, {"id", 8}}}}});
        }));
        EXPECT_NE(check(), "null");
        EXPECT_EQ(
            api().requested_paths(), (std::vector<std::string> {std::string(latest_path), asset_path(7)}));
    }

    TEST_F(UpdateCheck, TheTokenGoesToNoOtherOriginAndIntoNoAnswer)
    {
        // The release API redirects the release to another host; the manifest redirects to an http address.
        auto routes = release_routes(package, keys().sign(package));
        // The release route is copied to the second server before the next line overwrites it with
        // the redirect, so these two steps cannot be swapped.
        other().set_routes({{"/release", routes[std::string(latest_path)]}});
        routes[std::string(latest_path)] = {{"redirect", other().origin() + "/release"}};
        api().set_routes(routes);
        EXPECT_NE(check("hidden-token"), "null");
        // One request here proves that the redirect was followed; without that, a missing
        // Authorization header would prove nothing. ASSERT also stops the test before an empty
        // list is indexed.
        ASSERT_EQ(other().requests().size(), 1u);
        EXPECT_FALSE(other().requests()[0]["headers"].contains("Authorization"));

        routes[asset_path(7)] = {{"redirect", "http://127.0.0.1:9/latest.json"}};
        api().set_routes(routes);
        auto refused = check("hidden-token");
        EXPECT_EQ(refused,
            "error: Failed to fetch latest.json: error following redirect for url "
            "(http://127.0.0.1:9/latest.json)");
        // The message quotes the address of the refused redirect, so this makes sure that the
        // token is not quoted with it.
        EXPECT_EQ(refused.find("hidden-token"), std::string::npos);
    }

    TEST_F(UpdateCheck, FailsInTimeOnAnUnknownAuthorityOrAStalledServer)
    {
        // Without the test's CA file the server's certificate has no known issuer. The TLS
        // handshake fails, so the API never sees a request or the token in it.
        app.settings.ca_file.reset();
        auto unknown = check();
        EXPECT_EQ(unknown,
            "error: Failed to fetch latest release metadata: error sending request for url (" + api().origin()
                + std::string(latest_path) + ")");
        EXPECT_TRUE(api().requests().empty());

        app.settings.ca_file = api().ca_file();
        // Each of the two stalled checks should give up after about two seconds, some four in all,
        // which leaves ample room below the 20 seconds allowed at the end.
        app.settings.limits.request = std::chrono::seconds(2);
        auto start = std::chrono::steady_clock::now();
        api().set_routes(
            routes_with([](auto& routes) { routes[std::string(latest_path)]["stall"] = "headers"; }));
        EXPECT_TRUE(
            check().starts_with("error: Failed to fetch latest release metadata: error sending request"));
        // Here the release arrives and the manifest's body stalls, so the failure is reported by
        // the step that reads the body, not by the one that sends the request.
        api().set_routes(routes_with([](auto& routes) { routes[asset_path(7)]["stall"] = "body"; }));
        EXPECT_TRUE(
            check().starts_with("error: Failed to read latest.json body: request or response body error"));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }

    TEST_F(UpdateCheck, RefusesBodiesOverTheirCap)
    {
        app.settings.limits.release_bytes = 64;
        EXPECT_EQ(check(),
            "error: Failed to parse release metadata JSON: request or response body error for url ("
                + api().origin() + std::string(latest_path) + ")");
        // Puts all limits back to their defaults, so that the release passes again and the
        // manifest's cap is what fails the second check.
        app.settings.limits = {};
        app.settings.limits.manifest_bytes = 64;
        // A chunked answer has no Content-Length to compare with the cap, so the bytes must be
        // counted as they arrive.
        api().set_routes(routes_with([](auto& routes) { routes[asset_path(7)]["chunked"] = true; }));
        EXPECT_TRUE(
            check().starts_with("error: Failed to read latest.json body: request or response body error"));
    }

    TEST(ManifestRewrite, PointsEachPlatformAtItsAsset)
    {
        auto asset_url = [](std::uint64_t id) { return "https://api/assets/" + std::to_string(id); };
        std::vector<std::pair<std::string, std::uint64_t>> const assets {
            {"latest.json", 1}, {"app setup_2.0.0_x64-setup.exe", 42}, {"kestrow", 43}, {"", 44}};
        struct Case {
            char const* name;
            nlohmann::json manifest;
            nlohmann::json rewritten;
        };
        // Wraps the entries in a manifest with a fixed version, so a rewrite that touched anything
        // outside the platforms would show as a difference.
        auto platforms = [](nlohmann::json entries) {
            return nlohmann::json {{"version", "2"}, {"platforms", entries}};
        };
        Case const cases[] = {
            {"blank escaped, case folded",
                platforms({{"windows", {{"url", "https://x/App%20Setup_2.0.0_x64-setup.exe"}}}}),
                platforms({{"windows", {{"url", "https://api/assets/42"}}}})},
            {"unknown file kept, others rewritten",
                platforms({{"a", {{"url", "https://x/other.bin"}}}, {"b", {{"url", "https://x/KESTROW"}}}}),
                platforms(
                    {{"a", {{"url", "https://x/other.bin"}}}, {"b", {{"url", "https://api/assets/43"}}}})},
            {"url ending in a slash", platforms({{"a", {{"url", "https://x/"}}}}),
                platforms({{"a", {{"url", "https://api/assets/44"}}}})},
            {"entries that are no object or carry no string url",
                platforms({{"a", 3}, {"b", {{"signature", "s"}}}, {"c", {{"url", 5}}}}),
                platforms({{"a", 3}, {"b", {{"signature", "s"}}}, {"c", {{"url", 5}}}})},
            {"no platforms", {{"version", "2"}}, {{"version", "2"}}},
            {"platforms not an object", {{"platforms", {1, 2}}}, {{"platforms", {1, 2}}}},
            {"an array", nlohmann::json::array({"kestrow"}), nlohmann::json::array({"kestrow"})},
        };
        for (auto const& [name, manifest, rewritten] : cases) {
            // rewrite_manifest() changes its argument in place and the table is const, so each
            // case works on a copy.
            auto copy = manifest;
            rewrite_manifest(copy, assets, asset_url);
            EXPECT_EQ(copy, rewritten) << name;
        }
        // "url ending in a slash" has an empty file name: an asset with a non-empty name never matches it.
        auto slash = platforms({{"a", {{"url", "https://x/"}}}});
        rewrite_manifest(slash, {{"kestrow", 43}}, asset_url);
        EXPECT_EQ(slash["platforms"]["a"]["url"], "https://x/");
    }

} // namespace
} // namespace kestrow::update
