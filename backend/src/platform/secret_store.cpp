/*
 * Keeps one access token per owner path, preferring the Secret Service and falling back to a
 * sealed file in the configuration folder. Storing seals a file only after the service has refused
 * the token, and finding asks the two places in the same order. Deleting goes to both, because
 * either may hold a copy. The owner path is the key throughout: the "data-dir" attribute in the
 * service, the owner argument for the file.
 */
#include "platform/secret_store.h"

#include "platform/app_dirs.h"
#include "platform/sealed_token_file.h"

#include <libsecret/secret.h>
#include <memory>

namespace kestrow {

namespace {

    SecretSchema const* token_schema()
    {
        // Static, because callers get a pointer to it. The null name ends the attribute list. With
        // SECRET_SCHEMA_NONE the schema name takes part in matching, so changing it or "data-dir"
        // would hide tokens already stored.
        static SecretSchema const schema {
            "com.kestrow.app.AccessToken",
            SECRET_SCHEMA_NONE,
            {
                {"data-dir", SECRET_SCHEMA_ATTRIBUTE_STRING},
                {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
            },
        };
        return &schema;
    }

    constexpr char const* token_label = "Kestrow release-feed access token";

    struct ErrorFree {
        void operator()(GError* error) const { g_error_free(error); }
    };
    using ErrorHolder = std::unique_ptr<GError, ErrorFree>;

    // secret_password_free wipes the memory before releasing it, which a plain g_free would not
    // do.
    struct PasswordFree {
        void operator()(gchar* password) const { secret_password_free(password); }
    };
    using PasswordHolder = std::unique_ptr<gchar, PasswordFree>;

    // Whether the Secret Service took the token. It fails at once when no session bus or no service answers,
    // and when the default collection is locked and cannot be unlocked.
    bool service_store(std::filesystem::path const& owner, std::string const& token)
    {
        GError* raw_error = nullptr;
        // The trailing arguments are attribute name and value pairs ended by nullptr; the nullptr
        // before `raw_error` is the unused cancellable. An item with the same attributes is
        // updated, not duplicated.
        bool stored = secret_password_store_sync(token_schema(), SECRET_COLLECTION_DEFAULT, token_label,
            token.c_str(), nullptr, &raw_error, "data-dir", owner.c_str(), nullptr);
        ErrorHolder error(raw_error);
        return stored && !error;
    }

    // The token the Secret Service holds; nullopt when it holds none or does not answer.
    std::optional<std::string> service_lookup(std::filesystem::path const& owner)
    {
        GError* raw_error = nullptr;
        PasswordHolder password(secret_password_lookup_sync(
            token_schema(), nullptr, &raw_error, "data-dir", owner.c_str(), nullptr));
        ErrorHolder error(raw_error);
        if (!password)
            return std::nullopt;
        return std::string(password.get());
    }

    void service_clear(std::filesystem::path const& owner)
    {
        GError* raw_error = nullptr;
        secret_password_clear_sync(token_schema(), nullptr, &raw_error, "data-dir", owner.c_str(), nullptr);
        ErrorHolder error(raw_error);
    }

} // namespace

std::expected<void, std::string> store_access_token(
    std::filesystem::path const& owner, std::string_view token)
{
    // An empty token turns into a deletion here, so neither place is given one to store.
    if (token.empty())
        return delete_access_token(owner);
    auto folder = app_config_dir();
    if (service_store(owner, std::string(token))) {
        // A copy sealed while no service answered would otherwise come back if the service went away.
        if (folder)
            (void)remove_sealed_token(*folder, owner.native());
        return {};
    }
    // A missing configuration folder matters only now that the service has refused the token.
    if (!folder)
        return std::unexpected("Failed to store the access token: " + folder.error());
    if (auto sealed = seal_token(*folder, owner.native(), token); !sealed)
        return std::unexpected("Failed to store the access token: " + sealed.error());
    return {};
}

std::expected<std::optional<std::string>, std::string> find_access_token(std::filesystem::path const& owner)
{
    if (auto token = service_lookup(owner))
        return token;
    auto folder = app_config_dir();
    if (!folder)
        return std::nullopt;
    auto token = unseal_token(*folder, owner.native());
    if (!token)
        return std::unexpected("Failed to read the access token: " + token.error());
    // Success with nullopt inside means that nothing is sealed for this owner.
    return token;
}

std::expected<void, std::string> delete_access_token(std::filesystem::path const& owner)
{
    service_clear(owner);
    auto folder = app_config_dir();
    if (!folder)
        return {};
    if (auto removed = remove_sealed_token(*folder, owner.native()); !removed)
        return std::unexpected("Failed to delete the access token: " + removed.error());
    return {};
}

} // namespace kestrow
