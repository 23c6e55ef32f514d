// Checks the blob the build packed from the real web export against the export itself, with hashes taken
// independently of the generator.
#include "assets/embedded_assets.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <glib.h>
#include <gtest/gtest.h>
#include <regex>

namespace kestrow {
namespace {

    std::filesystem::path const export_dir = KESTROW_FRONTEND_DIR;

    // Gives a script's hash in the form a content security policy lists it: the base64 of the raw
    // 32-byte digest, not of its hex text, between 'sha256- and a closing single quote.
    std::string policy_hash(std::string_view bytes)
    {
        GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
        g_checksum_update(checksum, reinterpret_cast<guchar const*>(bytes.data()), gssize(bytes.size()));
        guint8 digest[32];
        // Read as the buffer's capacity and written back as the number of digest bytes, which is
        // the length the base64 step encodes.
        gsize length = sizeof digest;
        g_checksum_get_digest(checksum, digest, &length);
        g_checksum_free(checksum);
        gchar* text = g_base64_encode(digest, length);
        std::string source = std::string("'sha256-") + text + "'";
        g_free(text);
        return source;
    }

    class EmbeddedExport : public ::testing::Test {
    protected:
        // A failed assertion here keeps the test body from running, so the tests use m_assets
        // without checking it.
        void SetUp() override
        {
            m_blob = testing::read_file(KESTROW_ASSET_BLOB);
            auto assets = EmbeddedAssets::from_blob(
                {reinterpret_cast<unsigned char const*>(m_blob.data()), m_blob.size()});
            ASSERT_TRUE(assets) << assets.error();
            m_assets.emplace(std::move(*assets));
        }

        // Pairs the key a file has in the blob with its place on disk: sub/a.js under the export
        // becomes /sub/a.js. The directory walk has no defined order, so callers must not rely on
        // one.
        std::vector<std::pair<std::string, std::filesystem::path>> export_files() const
        {
            std::vector<std::pair<std::string, std::filesystem::path>> files;
            for (auto const& entry : std::filesystem::recursive_directory_iterator(export_dir)) {
                if (entry.is_regular_file())
                    files.emplace_back(
                        "/" + entry.path().lexically_relative(export_dir).generic_string(), entry.path());
            }
            return files;
        }

        // Declared before m_assets and so destroyed after it: the bytes handed to from_blob
        // outlive what was made from them.
        std::string m_blob;
        std::optional<EmbeddedAssets> m_assets;
    };

    TEST_F(EmbeddedExport, HoldsEveryFileOfTheExportByteForByte)
    {
        auto files = export_files();
        // Equal counts, with each file found below, leave no room for an extra entry in the blob.
        EXPECT_EQ(m_assets->size(), files.size());
        for (auto const& [path, file] : files) {
            auto const* asset = m_assets->find(path);
            ASSERT_TRUE(asset) << path;
            auto bytes = decompress(*asset);
            ASSERT_TRUE(bytes) << path;
            EXPECT_EQ(*bytes, testing::read_file(file)) << path;
        }
    }

    TEST_F(EmbeddedExport, CarriesTheHashesOfScriptFilesAndInlineScripts)
    {
        std::vector<std::string> script_hashes;
        // Group 1 is the attributes, where a quoted value may hold a closing angle bracket; group
        // 2 is the body up to the first closing tag, line breaks included.
        std::regex const inline_script(
            R"(<script\b((?:[^>"']|"[^"]*"|'[^']*')*)>([\s\S]*?)</script\s*>)", std::regex::icase);
        // Asking for white space or the start before src keeps data-src= from matching.
        std::regex const source_attribute(R"((^|\s)src\s*=)", std::regex::icase);
        for (auto const& [path, file] : export_files()) {
            if (path.ends_with(".js"))
                script_hashes.push_back(policy_hash(testing::read_file(file)));
            if (!path.ends_with(".html"))
                continue;
            auto page = testing::read_file(file);
            std::vector<std::string> inline_hashes;
            for (std::sregex_iterator match(page.begin(), page.end(), inline_script), end; match != end;
                 ++match) {
                if (!std::regex_search((*match)[1].str(), source_attribute))
                    inline_hashes.push_back(policy_hash((*match)[2].str()));
            }
            auto embedded = m_assets->inline_script_hashes(path);
            // Compared in page order, repeats included, while the file hashes further down are
            // sorted on both sides because the walk is unordered.
            EXPECT_EQ(std::vector<std::string>(embedded.begin(), embedded.end()), inline_hashes) << path;
            // Two empty lists would compare equal, so a page in which no inline script was found
            // fails here.
            EXPECT_FALSE(inline_hashes.empty()) << path;
        }
        std::ranges::sort(script_hashes);
        std::vector<std::string> embedded(m_assets->script_hashes().begin(), m_assets->script_hashes().end());
        std::ranges::sort(embedded);
        EXPECT_EQ(embedded, script_hashes);
    }

} // namespace
} // namespace kestrow
