/*
 * Checks how release JSON and update manifests are read, and how manifests are written back.
 * outcome() flattens a parsed release or its error into one line, so a table of bodies can be
 * compared with plain strings, error messages included. The manifest test compares the written
 * bytes, since key order, spacing and escapes all matter there.
 */
#include "update/release_records.h"

#include <gtest/gtest.h>

namespace kestrow::update {
namespace {

    std::string outcome(std::string_view body)
    {
        auto release = read_release(body);
        if (!release)
            return "error: " + release.error();
        // A missing body and a null one both show as `null`, and each asset follows as name#id, as
        // in `v1 body=null a#1`.
        std::string text = release->tag_name + " body=" + release->body.value_or("null");
        for (auto const& asset : release->assets)
            text += " " + asset.name + "#" + std::to_string(asset.id);
        return text;
    }

    TEST(ReleaseRecords, ReadsReleasesStrictly)
    {
        struct Case {
            std::string body;
            std::string expected;
        };
        // 128 levels with the release object itself, and one more.
        std::string deep = std::string(127, '[') + std::string(127, ']');
        std::string deeper = std::string(128, '[') + std::string(128, ']');
        // Unknown keys are skipped even when repeated, while a repeated known key is an error. A
        // release or an asset may also be an array of its fields in order, so
        // `["v1",null,[["a",5]]]` reads as tag, body and assets, but the length must then match
        // exactly. An id must fit in 64 unsigned bits: 18446744073709551615 passes, while one more
        // is parsed as floating point and refused. Whitespace may follow the release; other text
        // may not, and the stray `x` is reported at column 31, where it stands.
        Case const cases[] = {
            {R"({"tag_name":"v1","assets":[{"name":"a","id":1}],"published_at":"x","author":{"id":{"deep":[1]}}})",
                "v1 body=null a#1"},
            {R"({"tag_name":"v1","body":null,"assets":[]})", "v1 body=null"},
            {R"({"tag_name":"v1","body":"notes","assets":[]} )"
             "\n\t\r",
                "v1 body=notes"},
            {R"({"tag_name":null,"assets":[]})", "error: invalid type: null, expected a string"},
            {R"({"assets":[]})", "error: missing field `tag_name`"},
            {R"({"tag_name":"v1"})", "error: missing field `assets`"},
            {R"({"tag_name":"v1","tag_name":"v2","assets":[]})", "error: duplicate field `tag_name`"},
            {R"({"tag_name":"v1","assets":[{"name":"a","name":"b","id":1}]})",
                "error: duplicate field `name`"},
            {R"({"tag_name":"v1","x":1,"x":2,"assets":[]})", "v1 body=null"},
            {R"({"tag_name":"v1","body":3,"assets":[]})", "error: invalid type: integer, expected a string"},
            {R"({"tag_name":"v1","assets":{}})", "error: invalid type: map, expected a sequence"},
            {R"({"tag_name":"v1","assets":[{"name":"a","id":18446744073709551615}]})",
                "v1 body=null a#18446744073709551615"},
            {R"({"tag_name":"v1","assets":[{"name":"a","id":-1}]})",
                "error: invalid type: integer, expected u64"},
            {R"({"tag_name":"v1","assets":[{"name":"a","id":1.5}]})",
                "error: invalid type: floating point, expected u64"},
            {R"({"tag_name":"v1","assets":[{"name":"a","id":"1"}]})",
                "error: invalid type: string, expected u64"},
            {R"({"tag_name":"v1","assets":[{"name":"a","id":18446744073709551616}]})",
                "error: invalid type: floating point, expected u64"},
            {R"(["v1",null,[]])", "v1 body=null"},
            {R"(["v1",null,[["a",5]]])", "v1 body=null a#5"},
            {R"(["v1",null])", "error: invalid length 2, expected struct GitHubRelease with 3 elements"},
            {R"(["v1",null,[],4])", "error: invalid length 4, expected struct GitHubRelease with 3 elements"},
            {R"(["v1",null,[["a"]]])",
                "error: invalid length 1, expected struct GitHubAsset with 2 elements"},
            {R"("v1")", "error: invalid type: string, expected struct GitHubRelease"},
            {R"({"tag_name":"v1","assets":[7]})",
                "error: invalid type: integer, expected struct GitHubAsset"},
            {R"({"tag_name":"v1","assets":[]} x)",
                "error: syntax error while parsing value - invalid literal; expected end of input at line 1 "
                "column 31"},
            {R"({"tag_name":"v1","assets":[],"x":)" + deep + "}", "v1 body=null"},
            {R"({"tag_name":"v1","assets":[],"x":)" + deeper + "}", "error: recursion limit exceeded"},
        };
        // The nested bodies run to more than 250 characters, so a failure prints just the first
        // 80.
        for (auto const& [body, expected] : cases)
            EXPECT_EQ(outcome(body), expected) << body.substr(0, 80);
    }

    TEST(ReleaseRecords, WritesTheManifestCompactWithKeysInByteOrder)
    {
        // `notes` appears twice and the last one wins. `B` (0x42) is written before `b` (0x62),
        // and the blanks and line breaks of the source are gone.
        auto manifest
            = read_manifest("\n{ \"version\": \"1.0.2\", \"notes\": \"caf\xc3\xa9\", \"pub_date\": \"d\",\n"
                            "  \"platforms\": {\"b\": {}, \"B\": {}}, \"notes\": \"last\" }\n");
        ASSERT_TRUE(manifest) << manifest.error();
        EXPECT_EQ(write_manifest(*manifest),
            R"({"notes":"last","platforms":{"B":{},"b":{}},"pub_date":"d","version":"1.0.2"})");
        auto unicode = read_manifest(R"({"notes":"caf\u00e9"})");
        EXPECT_EQ(write_manifest(*unicode), "{\"notes\":\"caf\xc3\xa9\"}");
        // At 129 levels the manifest is refused, the same depth that fails for a release above.
        EXPECT_FALSE(read_manifest(std::string(129, '[') + std::string(129, ']')));
    }

} // namespace
} // namespace kestrow::update
