/*
 * Tests the path from an exported web interface to an answered request. PackedExport writes a
 * small export to disk, has the build's Node script pack it into a blob and loads that blob as
 * EmbeddedAssets. The serving tests share one such export through fixture(): they check which
 * asset a request path leads to, the bytes and content type it gives, and the nonces and content
 * policy added to pages. The last tests cover the failures, an export that is absent and blobs
 * that cannot be read.
 */
#include "assets/asset_server.h"
#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    using testing::TempDir;
    using testing::write_file;

    // Packs `files` (path inside the export, content) with the build's generator.
    class PackedExport {
    public:
        // Does the whole round trip, so the generator and the reader are tested against each other
        // and not against a stored blob.
        explicit PackedExport(std::vector<std::pair<std::string, std::string>> const& files)
        {
            for (auto const& [path, content] : files)
                write_file(m_temp / "out" / path, content);
            auto output = pack();
            // There are two ways to fail: run_process gives an error instead of an output, or the
            // script ran and failed, and then its error output tells why.
            EXPECT_TRUE(output && output->succeeded()) << (output ? output->err : output.error());
            m_blob = testing::read_file(m_temp / "assets.bin");
            // The bytes are passed as a view of m_blob, which is declared before m_assets and so
            // is destroyed after it.
            auto assets = EmbeddedAssets::from_blob(
                {reinterpret_cast<unsigned char const*>(m_blob.data()), m_blob.size()});
            EXPECT_TRUE(assets) << (assets ? "" : assets.error());
            if (assets)
                m_assets.emplace(std::move(*assets));
        }

        // The script takes three paths in this order: the export to read, the blob to write and a
        // cache folder.
        std::expected<ProcessOutput, std::string> pack() const
        {
            return run_process(
                {.argv = {KESTROW_NODE_PATH, KESTROW_EMBED_ASSETS_SCRIPT, (m_temp / "out").string(),
                     (m_temp / "assets.bin").string(), (m_temp / "cache").string()}});
        }

        // Valid only if the constructor accepted the blob; otherwise m_assets is empty and must
        // not be dereferenced.
        EmbeddedAssets const& assets() const { return *m_assets; }
        TempDir const& temp() const { return m_temp; }

    private:
        TempDir m_temp;
        std::string m_blob;
        std::optional<EmbeddedAssets> m_assets;
    };

    // The tests below count on this page's makeup: one style with the placeholder as its nonce,
    // one script loaded by address, and two inline scripts, the second with the placeholder inside
    // an escaped string.
    std::string const main_page = "<html><head><style nonce=\"__KESTROW_STYLE_NONCE__\">b{}</style>"
                                  "<script src=\"/_next/static/chunks/app.js\" async></script></head>"
                                  "<body>main<script>self.__next_f=[]</script><script>self.__next_f.push("
                                  "[1,\"nonce=\\\"__KESTROW_STYLE_NONCE__\\\"\"])</script></body></html>";

    PackedExport const& fixture()
    {
        // Built on first use and then shared, so Node runs once for all the tests that use it.
        // Those tests only read it.
        static PackedExport const packed({
            {"index.html", main_page},
            {"pet/index.html",
                "<html><body>pet<script>document.documentElement.classList.add('pet-window')"
                "</script></body></html>"},
            {"404.html", "<html>404</html>"},
            {"index.txt", "payload"},
            {"_next/static/chunks/app.js", "console.log(1)"},
            {"_next/static/css/app.css", "body{}"},
            {"font/OFL.txt", "licence"},
            {"pets/cat/pet.json", "{}"},
            {"pets/cat/spritesheet.webp", std::string("RIFF\0\0\0\0WEBP", 12)},
            {"space name.txt", "spaced"},
        });
        return packed;
    }

    TEST(AssetServer, FindsTheAssetARequestNames)
    {
        // Each pair is a request and the asset it should reach. Asset names begin with a slash
        // even where the request leaves it out. A page may be asked for without its ending, so
        // "/404" gives "/404.html" and "/pet" gives "/pet/index.html". Escapes are decoded first:
        // %70 is "p", so "/%70et" is the pet page too. What matches nothing gets the main page,
        // not an error.
        std::pair<std::string_view, std::string_view> const cases[] = {
            {"index.html", "/index.html"},
            {"/index.html", "/index.html"},
            {"", "/index.html"},
            {"/", "/index.html"},
            {"/pet", "/pet/index.html"},
            {"/pet/", "/pet/index.html"},
            {"pet/index.html", "/pet/index.html"},
            {"/404", "/404.html"},
            {"/pets/cat/pet.json", "/pets/cat/pet.json"},
            {"/space%20name.txt", "/space name.txt"},
            {"/pet%2Findex.html", "/pet/index.html"},
            {"/%70et", "/pet/index.html"},
            // Unknown pages, a script that is not embedded, broken escapes and escapes out of the map.
            {"/settings", "/index.html"},
            {"/_next/static/chunks/missing.js", "/index.html"},
            {"/pet%", "/index.html"},
            {"/%zz", "/index.html"},
            {"/%ff%fe", "/index.html"},
            {"/../index.html", "/index.html"},
            {"/pet//", "/index.html"},
        };
        for (auto const& [request, asset] : cases)
            EXPECT_EQ(resolve_request_path(fixture().assets(), request), asset) << request;
    }

    TEST(AssetServer, ServesDecompressedBytesWithTheirContentType)
    {
        // The image holds four NUL bytes, so its length of 12 is given outright here and in the
        // fixture; without it the text would end after "RIFF".
        std::tuple<std::string_view, std::string_view, std::string_view> const cases[] = {
            {"/_next/static/chunks/app.js", "text/javascript; charset=utf-8", "console.log(1)"},
            {"/_next/static/css/app.css", "text/css; charset=utf-8", "body{}"},
            {"/index.txt", "text/plain; charset=utf-8", "payload"},
            {"/pets/cat/pet.json", "application/json", "{}"},
            {"/pets/cat/spritesheet.webp", "image/webp", std::string_view("RIFF\0\0\0\0WEBP", 12)},
        };
        for (auto const& [request, type, body] : cases) {
            auto served = serve_request(fixture().assets(), request);
            ASSERT_TRUE(served) << served.error();
            EXPECT_EQ(served->content_type, type) << request;
            EXPECT_EQ(served->body, body) << request;
            // Only pages carry a content policy; scripts, styles and data go out without one.
            EXPECT_FALSE(served->content_policy) << request;
        }
        // The type follows from the ending alone, so these names need not be embedded. An unknown
        // ending gives the general binary type.
        EXPECT_EQ(content_type_of("/font/MesloLGS-NF.ttf"), "font/ttf");
        EXPECT_EQ(content_type_of("/x.woff2"), "font/woff2");
        EXPECT_EQ(content_type_of("/unknown.bin"), "application/octet-stream");
    }

    TEST(AssetServer, GivesEachPageFreshNoncesAndItsPolicy)
    {
        int made = 0;
        // Replaces the random source with a counter, which makes the nonces predictable and shows
        // how many were asked for.
        auto nonce = [&] { return "n" + std::to_string(++made); };
        auto served = serve_request(fixture().assets(), "/", nonce);
        ASSERT_TRUE(served) << served.error();
        EXPECT_EQ(served->content_type, "text/html; charset=utf-8");
        // The attribute gets the nonce; the inline script keeps the text it was hashed over.
        EXPECT_NE(served->body.find("<style nonce=\"n1\">"), std::string::npos);
        EXPECT_NE(served->body.find("nonce=\\\"__KESTROW_STYLE_NONCE__\\\""), std::string::npos);
        ASSERT_TRUE(served->content_policy);
        auto const& policy = *served->content_policy;
        auto hashes = fixture().assets().inline_script_hashes("/index.html");
        // Both counts must stop the test when wrong, because the expected text below indexes the
        // hashes.
        ASSERT_EQ(hashes.size(), 2u);
        ASSERT_EQ(fixture().assets().script_hashes().size(), 1u);
        // The hashes of embedded script files come first, then those of the page's own inline
        // scripts in page order. The closing semicolon makes sure that no further source follows
        // them.
        auto script_src = "script-src 'self' 'unsafe-inline' 'unsafe-eval' "
            + fixture().assets().script_hashes()[0] + " " + hashes[0] + " " + hashes[1] + ";";
        EXPECT_NE(policy.find(script_src), std::string::npos) << policy;
        // No style nonce in the policy: beside one, 'unsafe-inline' would no longer admit style attributes.
        EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'; font-src"), std::string::npos) << policy;

        auto again = serve_request(fixture().assets(), "/", nonce);
        ASSERT_TRUE(again);
        // The second request gets "n2", so the placeholder is filled in for each answer and the
        // stored page stays as it was.
        EXPECT_NE(again->body.find("<style nonce=\"n2\">"), std::string::npos);

        // A page without placeholders gets no nonce.
        auto pet = serve_request(fixture().assets(), "/pet/", nonce);
        ASSERT_TRUE(pet);
        // Still the two nonces of the main page's requests; serving the pet page did not call the
        // source.
        EXPECT_EQ(made, 2);
        EXPECT_EQ(fixture().assets().inline_script_hashes("/pet/index.html").size(), 1u);
        EXPECT_NE(pet->content_policy->find("style-src 'self' 'unsafe-inline'; font-src"), std::string::npos);
    }

    TEST(AssetServer, RandomNoncesAreFreshBase64)
    {
        auto first = random_nonce();
        // 24 characters of Base64 carry 16 to 18 bytes, depending on the padding.
        EXPECT_EQ(first.size(), 24u);
        EXPECT_NE(first, random_nonce());
    }

    TEST(AssetGenerator, FailsClearlyWithoutAnExport)
    {
        // The folder "out" is never created here, which is the state before the web interface has
        // been built.
        TempDir temp;
        auto output
            = run_process({.argv = {KESTROW_NODE_PATH, KESTROW_EMBED_ASSETS_SCRIPT, (temp / "out").string(),
                               (temp / "blob").string(), (temp / "cache").string()}});
        // The process itself must have run; the failure is reported through its exit code and
        // error text.
        ASSERT_TRUE(output);
        EXPECT_EQ(output->exit_code, 1);
        EXPECT_NE(output->err.find("the web interface is not built"), std::string::npos) << output->err;
        // A failed run must not leave a blob behind that a later step could take for a good one.
        EXPECT_FALSE(std::filesystem::exists(temp / "blob"));
    }

    TEST(EmbeddedAssets, RefusesABrokenBlob)
    {
        // The explicit lengths keep the NUL bytes; without them the second blob would shrink to
        // its first byte.
        std::string const blobs[] = {"", std::string("\x10\0\0\0{}", 6), std::string("\x02\0\0\0{}", 6),
            std::string(
                "\x2c\0\0\0{\"assets\":[{\"path\":\"/a\",\"offset\":0,\"compressedSize\":9,\"size\":1}]}",
                48)};
        // The refusal has to come back as a result that tests false; an exception would fail the
        // test as well.
        for (auto const& blob : blobs)
            EXPECT_FALSE(EmbeddedAssets::from_blob(
                {reinterpret_cast<unsigned char const*>(blob.data()), blob.size()}));
    }

} // namespace
} // namespace kestrow
