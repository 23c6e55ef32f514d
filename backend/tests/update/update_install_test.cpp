/*
 * Checks for an update against the local feed and installs it, then looks at the executable, the
 * progress events, the restarts and the requests the feed recorded. The successful runs cover a
 * download with and without an announced length. The failing ones change the package, its
 * signature, the route or the limits and expect a particular error with the old executable still
 * in place. The check leaves the found update in the fixture's state, where the install picks it
 * up, so the two calls have to share that state and run in this order.
 */
#include "update/update_install.h"

#include "platform/unique_fd.h"
#include "update/update_check.h"
#include "update_fixture.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace kestrow::update {
namespace {

    using testing::asset_path;
    using testing::latest_path;
    using testing::read_bytes;

    // The start of an install's error. A check that fails or finds nothing is reported with
    // "check: " instead, so expecting this prefix also shows that the check did find the update.
    constexpr std::string_view failed = "Failed to download and install update: ";

    // A folder in which nothing can be created while it lives: read-only by mode, and for root, who ignores
    // modes, marked immutable as well.
    class ReadOnlyFolder {
    public:
        explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder))
        {
            std::filesystem::permissions(m_folder, std::filesystem::perms(0555));
            // Mode 0555 stops an ordinary user but not root. The result is kept because the flag
            // may be refused, for instance by a file system that does not support it.
            if (::geteuid() == 0)
                m_immutable = set_immutable(true);
        }
        ~ReadOnlyFolder()
        {
            // The flag has to go before the mode, since the mode of an immutable folder cannot be
            // changed. Without both steps the fixture could not delete its temporary folder.
            if (m_immutable)
                set_immutable(false);
            std::filesystem::permissions(m_folder, std::filesystem::perms(0700));
        }
        ReadOnlyFolder(ReadOnlyFolder const&) = delete;
        ReadOnlyFolder& operator=(ReadOnlyFolder const&) = delete;

        // False for root when the flag could not be set. The folder is then still writable, and a
        // test relying on it has to skip.
        [[nodiscard]] bool holds() const { return ::geteuid() != 0 || m_immutable; }

    private:
        bool set_immutable(bool on) const
        {
            UniqueFd fd(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            int flags = 0;
            // The current flags are read first so that writing them back changes the immutable bit
            // and keeps the others.
            if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0)
                return false;
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
        }

        std::filesystem::path m_folder;
        bool m_immutable = false;
    };

    class UpdateInstall : public testing::UpdateFeedTest {
    protected:
        // Runs a check that finds the update the feed offers, then installs it.
        std::string check_and_install()
        {
            auto found = check_for_updates_custom(app, state, "secret");
            if (!found || !*found)
                return "check: " + (found ? std::string("null") : found.error());
            // The app is passed twice because it plays two roles, the application and the update
            // host that receives events and restarts.
            auto installed = install_update_custom(app, app, state);
            return installed ? "ok" : installed.error();
        }

        // The executable as it was before the test, with its mode, alone in its folder.
        void expect_untouched(std::string const& name)
        {
            // The fixture installed a copy of /bin/true, so that file serves as the reference.
            EXPECT_EQ(read_bytes(app.executable), read_bytes("/bin/true")) << name;
            struct stat info { };
            ::stat(app.executable.c_str(), &info);
            // The mask drops the file type and keeps the permission, setuid, setgid and sticky
            // bits, so an added special bit would show as well.
            EXPECT_EQ(info.st_mode & 07777, 0755u) << name;
            // The listing has to be exactly the executable. The fixture writes its served files
            // one level up, so they do not appear here.
            std::vector<std::string> entries;
            for (auto const& entry : std::filesystem::directory_iterator(app.executable.parent_path()))
                entries.push_back(entry.path().filename().string());
            EXPECT_EQ(entries, std::vector<std::string> {"kestrow"}) << name << ": a temporary file was left";
            EXPECT_TRUE(app.restarts().empty()) << name;
            EXPECT_FALSE(state.take()) << name << ": the update is still pending";
        }
    };

    // The signature file `signature` (Base64) with its signature line relabelled as `algorithm`.
    std::string relabelled(std::string const& signature, std::string_view algorithm)
    {
        auto file = base64_decode(signature).value();
        // The signature is the second line, between the first and second newline. It is Base64
        // inside a file that is itself Base64, hence the two rounds of decoding and encoding.
        auto start = file.find('\n') + 1;
        auto end = file.find('\n', start);
        auto line = base64_decode(file.substr(start, end - start)).value();
        // The first two bytes name the algorithm. The key id and signature bytes after them stay
        // as they were, so the key is still recognised and the mismatch appears when the signature
        // is verified.
        line.replace(0, 2, algorithm);
        file.replace(start, end - start, testing::base64_of(line));
        return testing::base64_of(file);
    }

    TEST_F(UpdateInstall, ReplacesTheExecutableAndRestartsIntoIt)
    {
        EXPECT_EQ(check_and_install(), "ok");
        // The package is /bin/true with 100 extra bytes, so equality here cannot come from the old
        // file having stayed in place.
        EXPECT_EQ(read_bytes(app.executable), package);
        struct stat info { };
        ASSERT_EQ(::stat(app.executable.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0755u);
        EXPECT_EQ(app.restarts(), std::vector<std::filesystem::path> {app.executable});

        auto events = app.events();
        ASSERT_FALSE(events.empty());
        // The count is cumulative, so the last event carries the full size.
        EXPECT_EQ(events.back()["downloaded"], package.size());
        for (auto const& event : events)
            EXPECT_EQ(event["total"], package.size());
        // The package comes from the release API, with the token and as raw bytes.
        auto download = api().requests().back();
        // The manifest names a github.com download address. A request for asset 8 shows that it
        // was rewritten to the API.
        EXPECT_EQ(download["path"], asset_path(8));
        EXPECT_EQ(download["headers"]["Authorization"], "Bearer secret");
        EXPECT_EQ(download["headers"]["Accept"], "application/octet-stream");
    }

    TEST_F(UpdateInstall, CountsProgressWithoutAnnouncedLengthAndTakesLegacySignatures)
    {
        auto routes = release_routes(package, keys().sign(package, testing::MinisignKeys::Form::Legacy));
        // A chunked answer has no Content-Length, so the total is unknown and reported as null
        // while the byte count goes on.
        routes[asset_path(8)]["chunked"] = true;
        api().set_routes(routes);
        EXPECT_EQ(check_and_install(), "ok");
        auto events = app.events();
        ASSERT_GT(events.size(), 1u);
        for (auto const& event : events)
            EXPECT_TRUE(event["total"].is_null());
        EXPECT_EQ(events.back()["downloaded"], package.size());
    }

    TEST_F(UpdateInstall, WithoutAPendingUpdateSendsNothing)
    {
        EXPECT_EQ(install_update_custom(app, app, state).error(), "No update available to install");
        // A package signed with a foreign key passes the check but fails the install. That failed
        // attempt uses up the pending update, so the next install is answered as if no check had
        // been made.
        api().set_routes(release_routes(package, testing::SodiumSigner().sign(package)));
        EXPECT_TRUE(check_and_install().starts_with(failed));
        // The failed attempt may have sent progress itself, so the retry is measured against this
        // count rather than against zero.
        auto events = app.events().size();
        EXPECT_EQ(install_update_custom(app, app, state).error(), "No update available to install");
        EXPECT_EQ(app.events().size(), events);
    }

    TEST_F(UpdateInstall, InstallsNothingTamperedWith)
    {
        // Lets case 2 put the trusted key's id on a foreign signature, which gets past the id
        // comparison and has to fail on the signature itself.
        auto trusted_id = testing::key_id_of(keys().public_key());
        auto good = keys().sign(package);
        auto file = base64_decode(good).value();
        auto lines = [&] {
            std::vector<std::string> split;
            std::istringstream in(file);
            for (std::string line; std::getline(in, line);)
                split.push_back(line);
            return split;
        }();
        auto joined = [](std::vector<std::string> const& parts) {
            std::string text;
            // std::getline removed the newlines, so they are put back here.
            for (auto const& part : parts)
                text += part + "\n";
            return testing::base64_of(text);
        };
        auto edited_comment = lines;
        // Index 2 is the trusted comment, which the last line signs separately. The package's own
        // signature stays valid, so the refusal has to come from the comment's check.
        edited_comment[2] = "trusted comment: kestrow 9.9.9";
        auto flipped = package;
        // Flips one bit in the middle and keeps the length, so a size comparison would not notice
        // it.
        flipped[flipped.size() / 2] ^= 1;
        auto script = std::string("#!/bin/sh\necho installed\n");
        auto const wrong_id = std::string("the signature was made with another key");
        auto const bad = std::string("the signature does not match the file");
        auto const cut_short = fmt::format("the download ended after 1000 of {} bytes", package.size());
        // With the cap one byte below the package size, the package is too large by the smallest
        // possible amount.
        auto const too_large = fmt::format("the download is larger than {} bytes", package.size() - 1);
        auto const megabyte = std::size_t(1) << 20;
        auto const malformed = std::string("malformed signature: ");

        // An empty route leaves the feed as release_routes built it. refused_as is a part of the
        // expected error, and downloads tells whether asset 8 should be requested at all:
        // malformed signatures and unusable addresses are refused before that.
        struct Case {
            char const* name;
            std::string served;
            std::string signature;
            std::function<void(nlohmann::json&)> route;
            std::string refused_as;
            bool downloads = true;
            UpdateLimits limits {};
        };
        // The change is captured by value because the returned function outlives this call's
        // parameter.
        auto download = [](std::function<void(nlohmann::json&)> change) {
            return [change](nlohmann::json& routes) { change(routes[asset_path(8)]); };
        };
        // The manifest is stored in the route as text, so it is parsed, edited and written back.
        auto manifest_url = [](std::string url) {
            return [url](nlohmann::json& routes) {
                auto manifest = nlohmann::json::parse(routes[asset_path(7)]["body"].get<std::string>());
                manifest["platforms"]["linux-x86_64"]["url"] = url;
                routes[asset_path(7)]["body"] = manifest.dump();
            };
        };
        auto elsewhere = other().origin() + "/package";
        // The other host serves the flipped package. Case 15 therefore ends in a signature
        // mismatch, which shows that the redirect was followed and its content still verified.
        other().set_routes({{"/package", {{"body_file", file_with("other-package", flipped)}}}});
        // Rows 1 to 11 vary the package and its signature, 12 the limits, 13 to 15 the server's
        // answer and 16 the manifest's address. Row 11 is signed with the trusted key, so the file
        // type alone is left to refuse it. Row 12b serves 1,048,577 bytes against a cap of
        // 1,048,576 without announcing a length, so the excess is found by counting. Its signature
        // does not fit the bytes either, so the expected error also shows that the cap acts first.
        Case const cases[] = {
            {"1 another key", package, testing::SodiumSigner().sign(package), {}, wrong_id},
            {"2 trusted id, another key", package, testing::SodiumSigner().sign(package, "ED", trusted_id),
                {}, bad},
            {"3 a byte flipped", flipped, good, {}, bad},
            {"4 a byte short", package.substr(0, package.size() - 1), good, {}, bad},
            {"5 bytes appended", package + "more", good, {}, bad},
            {"6 body cut", package, good, download([](auto& route) { route["cut"] = 1000; }), cut_short},
            {"7 signature file truncated", package, joined({lines[0], lines[1], lines[2]}), {}, malformed,
                false},
            {"8a signature empty", package, "", {}, malformed, false},
            {"8b signature not Base64", package, "not base64!", {}, malformed, false},
            {"9 trusted comment edited", package, joined(edited_comment), {},
                "the trusted comment's signature does not match"},
            {"10a prehashed read as plain", package, relabelled(good, "Ed"), {}, bad},
            {"10b plain read as prehashed", package,
                relabelled(keys().sign(package, testing::MinisignKeys::Form::Legacy), "ED"), {}, bad},
            {"11 a signed shell script", script, keys().sign(script), {},
                "the update is not an x86-64 Linux executable"},
            {"12a announced over the cap", package, good, {}, too_large, true,
                {.package_bytes = package.size() - 1}},
            {"12b chunked over the cap", std::string(megabyte + 1, 'x'), good,
                download([](auto& route) { route["chunked"] = true; }), "the download is larger than 1 MB",
                true, {.package_bytes = megabyte}},
            {"12c stalled", package, good, download([](auto& route) { route["stall"] = "body"; }),
                "the server stopped sending for 1 s", true, {.stall = std::chrono::seconds(1)}},
            {"13a not found", package, good, download([](auto& route) { route["status"] = 404; }),
                "Download request failed with status: 404 Not Found"},
            {"13b server error", package, good, download([](auto& route) { route["status"] = 500; }),
                "Download request failed with status: 500 Internal Server Error"},
            {"14 redirect to http", package, good, download([](auto& route) {
                 // The assignment replaces the whole route, so body_file is gone and the answer is
                 // just the redirect.
                 route = {{"redirect", "http://127.0.0.1:9/package"}};
             }),
                "error following redirect for url (http://127.0.0.1:9/package)"},
            {"15 redirect to another host", package, good, download([&](auto& route) {
                 route = {{"redirect", elsewhere}};
             }),
                bad},
            {"16a plain http address", package, good, manifest_url("http://127.0.0.1:9/kestrow-package"),
                "builder error for url (http://127.0.0.1:9/kestrow-package)", false},
            {"16b file address", package, good, manifest_url("file:///etc/kestrow-package"),
                "builder error for url (file:///etc/kestrow-package)", false},
        };
        for (auto const& [name, served, signature, route, refused_as, downloads, limits] : cases) {
            auto routes = release_routes(served, signature);
            if (route)
                route(routes);
            api().set_routes(routes);
            // Set again for each case, so that a small cap or a short stall time does not carry
            // over to the next one.
            app.settings.limits = limits;
            api().forget_requests();
            other().forget_requests();

            auto answer = check_and_install();
            EXPECT_TRUE(answer.starts_with(failed)) << name << ": " << answer;
            EXPECT_NE(answer.find(refused_as), std::string::npos) << name << ": " << answer;
            // The updater says what went wrong in its own words, not in the client's generic ones.
            EXPECT_EQ(answer.find("body error"), std::string::npos) << name << ": " << answer;
            auto paths = api().requested_paths();
            // Exactly one request also rules out a silent retry after a cut, a stall or a server
            // error.
            EXPECT_EQ(std::ranges::count(paths, asset_path(8)), downloads ? 1 : 0) << name;
            expect_untouched(name);
            // Case 15 is the one that sends the client to this host; for the others the list is
            // empty.
            for (auto const& request : other().requests())
                EXPECT_FALSE(request["headers"].contains("Authorization"))
                    << name << ": the token left the API";
            // This is the token that check_and_install passes.
            EXPECT_EQ(answer.find("secret"), std::string::npos) << name;
        }
    }

    TEST_F(UpdateInstall, AFolderThatCannotBeWrittenFailsBeforeTheDownload)
    {
        // Made after the fixture has filled the folder, and destroyed before the fixture removes
        // it.
        ReadOnlyFolder folder(app.executable.parent_path());
        if (!folder.holds())
            GTEST_SKIP() << "this file system cannot make a folder read-only for root";
        auto answer = check_and_install();
        EXPECT_TRUE(answer.starts_with(std::string(failed) + "cannot write to ")) << answer;
        // The check still succeeds, as the prefix above shows, but the package itself is not
        // requested.
        EXPECT_EQ(std::ranges::count(api().requested_paths(), asset_path(8)), 0);
        EXPECT_TRUE(app.events().empty());
    }

} // namespace
} // namespace kestrow::update
