/*
 * Seals access tokens for several owners into one folder, then reads, replaces, removes and
 * damages them to fix what callers and the disk may show. The helper below folds the outcomes of
 * unseal_token into one string, so a test can chain seal, read and remove calls and compare plain
 * text. The order of calls matters: each check relies on the files that earlier calls left in the
 * test's temporary folder.
 */
#include "platform/sealed_token_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kestrow {
namespace {

    using testing::TempDir;

    // The owner's token, or "(none)"; an error fails the test.
    std::string unsealed(std::filesystem::path const& folder, std::string_view owner)
    {
        auto token = unseal_token(folder, owner);
        EXPECT_TRUE(token) << token.error();
        // The result wraps an optional token, hence two stars: the first opens the result, the
        // second the token. An owner without a token is a successful result holding nothing.
        return token && *token ? **token : "(none)";
    }

    TEST(SealedTokenFile, KeepsEachOwnersTokenPrivateAndSealed)
    {
        TempDir temp;
        auto folder = temp / "config" / "com.kestrow.app";
        ASSERT_TRUE(seal_token(folder, "/profile/one", "ghp_first_token"));
        ASSERT_TRUE(seal_token(folder, "/profile/two", "ghp_second_token"));
        ASSERT_TRUE(seal_token(folder, "/profile/one", "ghp_replaced_token"));

        EXPECT_EQ(unsealed(folder, "/profile/one"), "ghp_replaced_token");
        EXPECT_EQ(unsealed(folder, "/profile/two"), "ghp_second_token");
        EXPECT_EQ(unsealed(folder, "/profile/three"), "(none)");

        struct stat info { };
        ::stat(folder.c_str(), &info);
        // The mask drops the file type bits, so only the permissions are compared.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            ::stat(entry.path().c_str(), &info);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            EXPECT_EQ(testing::read_file(entry.path()).find("ghp_"), std::string::npos);
            EXPECT_EQ(entry.path().string().find("profile"), std::string::npos);
        }

        ASSERT_TRUE(remove_sealed_token(folder, "/profile/one"));
        // Removing a token that is already gone must succeed too.
        ASSERT_TRUE(remove_sealed_token(folder, "/profile/one"));
        EXPECT_EQ(unsealed(folder, "/profile/one"), "(none)");
        EXPECT_EQ(unsealed(folder, "/profile/two"), "ghp_second_token");
    }

    TEST(SealedTokenFile, ADamagedKeyIsAnErrorThatShowsNoToken)
    {
        TempDir temp;
        ASSERT_TRUE(seal_token(temp.path(), "/profile", "ghp_secret_value"));
        testing::write_file(temp / "access-token.key", "short");
        auto unsealed = unseal_token(temp.path(), "/profile");
        ASSERT_FALSE(unsealed);
        EXPECT_EQ(unsealed.error(), "the access-token key file is damaged");
        // Sealing must also fail on the damaged key, not quietly carry on with another one.
        auto sealed = seal_token(temp.path(), "/profile", "ghp_secret_value");
        ASSERT_FALSE(sealed);
        EXPECT_EQ(sealed.error().find("ghp_"), std::string::npos);
    }

} // namespace
} // namespace kestrow
