/*
 * Keeps a token for each owner in a folder, encrypted under one random key that all owners in that
 * folder share. Sealing creates the folder and, on first use, the key file, then writes nonce and
 * sealed token to a file named by the owner's hash. Unsealing reads that file and needs the key
 * file to be there already. Removing deletes the owner's file and leaves the key, which other
 * tokens may still need. The three public functions start libsodium before anything else, since
 * hashing, random bytes and encryption come from it.
 */
#include "platform/sealed_token_file.h"

#include "base/error_text.h"
#include "platform/files.h"

#include <array>
#include <cerrno>
#include <sodium.h>
#include <unistd.h>

namespace kestrow {

namespace {

    using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

    constexpr std::string_view key_file_name = "access-token.key";

    // Wipes the key from memory when it goes away.
    struct KeyHolder {
        Key key {};
        KeyHolder() = default;
        // A copy would leave the key in memory twice, so the helpers fill the holder's key through
        // a reference.
        KeyHolder(KeyHolder const&) = delete;
        KeyHolder& operator=(KeyHolder const&) = delete;
        ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
    };

    // Covers a key file of the wrong size and one that is missing where it has to exist.
    std::unexpected<std::string> damaged()
    {
        return std::unexpected(std::string("the access-token key file is damaged"));
    }

    [[nodiscard]] bool start_sodium()
    {
        // Safe to call again and from several threads; it answers 1 once initialised.
        return sodium_init() >= 0;
    }

    // The file of one owner's token: named by a hash of the owner, so no path text shows in the folder.
    std::filesystem::path token_path(std::filesystem::path const& folder, std::string_view owner)
    {
        std::array<unsigned char, 16> hash {};
        crypto_generichash(hash.data(), hash.size(), reinterpret_cast<unsigned char const*>(owner.data()),
            owner.size(), nullptr, 0);
        // 16 hash bytes give 32 hex digits, and sodium_bin2hex adds a terminating NUL, so 33
        // chars. The name depends on the exact owner text: two spellings of one path give two
        // files.
        std::array<char, hash.size() * 2 + 1> hex {};
        sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
        return folder / ("access-token-" + std::string(hex.data()) + ".sealed");
    }

    // Fills `key` from the key file: true when it was read, false when there is no key file yet.
    [[nodiscard]] std::expected<bool, std::string> read_key(std::filesystem::path const& folder, Key& key)
    {
        auto content = read_regular_file(folder / key_file_name);
        if (!content)
            return std::unexpected(std::move(content.error()));
        if (!*content)
            return false;
        auto& bytes = **content;
        bool fits = bytes.size() == key.size();
        if (fits)
            std::copy(bytes.begin(), bytes.end(), key.begin());
        // Wiped before the size decides the result, so the buffer is cleared when the file is
        // refused too.
        sodium_memzero(bytes.data(), bytes.size());
        if (!fits)
            return damaged();
        return true;
    }

    // A missing key file is an error here: a newly made key could not open what was sealed under
    // the old one.
    [[nodiscard]] std::expected<void, std::string> read_existing_key(
        std::filesystem::path const& folder, Key& key)
    {
        auto found = read_key(folder, key);
        if (!found)
            return std::unexpected(std::move(found.error()));
        if (!*found)
            return damaged();
        return {};
    }

    // The new key is written whole under a private name and then linked into place, which fails when another
    // process got there first; its key is then the one used, so no token is ever sealed under a lost key.
    [[nodiscard]] std::expected<void, std::string> make_key(std::filesystem::path const& folder, Key& key)
    {
        crypto_secretbox_keygen(key.data());
        // The random suffix of 16 hex digits keeps processes that make a key at the same moment
        // from writing to the same draft.
        std::array<unsigned char, 8> random {};
        randombytes_buf(random.data(), random.size());
        std::array<char, random.size() * 2 + 1> suffix {};
        sodium_bin2hex(suffix.data(), suffix.size(), random.data(), random.size());
        auto draft = folder / ("." + std::string(key_file_name) + "." + suffix.data());
        if (auto written = replace_file(draft, {reinterpret_cast<char const*>(key.data()), key.size()});
            !written)
            return written;
        int linked = ::link(draft.c_str(), (folder / key_file_name).c_str());
        // Saved before the unlink, which may set errno itself.
        int error = errno;
        ::unlink(draft.c_str());
        if (linked == 0)
            return {};
        if (error != EEXIST)
            return std::unexpected(os_error_text(error));
        // Another process linked its key first, so the one generated above is overwritten with
        // that one.
        return read_existing_key(folder, key);
    }

    [[nodiscard]] std::expected<void, std::string> read_or_make_key(
        std::filesystem::path const& folder, Key& key)
    {
        auto found = read_key(folder, key);
        if (!found)
            return std::unexpected(std::move(found.error()));
        if (*found)
            return {};
        // Two processes can both find no key and get here; the link in make_key lets one of them
        // win.
        return make_key(folder, key);
    }

} // namespace

std::expected<void, std::string> seal_token(
    std::filesystem::path const& folder, std::string_view owner, std::string_view token)
{
    if (!start_sodium())
        return std::unexpected(std::string("the encryption library could not start"));
    // Has to come before the key, whose draft is written into this folder.
    if (auto made = create_private_dirs(folder); !made)
        return made;
    KeyHolder holder;
    if (auto key = read_or_make_key(folder, holder.key); !key)
        return key;
    // The file holds the nonce followed by the sealed token.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + token.size(), '\0');
    // With a 24-byte nonce and a 16-byte authentication tag, a 40-byte token makes an 80-byte
    // file.
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // Drawn anew for each sealing, because the folder's tokens share one key and a nonce must not
    // repeat under it. It is no secret, so it is stored in front.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<unsigned char const*>(token.data()), token.size(), out, holder.key.data());
    return replace_file(token_path(folder, owner), sealed);
}

std::expected<std::optional<std::string>, std::string> unseal_token(
    std::filesystem::path const& folder, std::string_view owner)
{
    if (!start_sodium())
        return std::unexpected(std::string("the encryption library could not start"));
    auto sealed = read_regular_file(token_path(folder, owner));
    if (!sealed)
        return std::unexpected(std::move(sealed.error()));
    // No file means no token, which is no error. Answered before the key is read, so a folder
    // where nothing was sealed yet needs no key file.
    if (!*sealed)
        return std::nullopt;
    auto const& bytes = **sealed;
    KeyHolder holder;
    if (auto key = read_existing_key(folder, holder.key); !key)
        return std::unexpected(std::move(key.error()));
    // Must come before the subtraction below, which would wrap around for fewer than 40 bytes.
    // Exactly 40 bytes hold an empty token.
    if (bytes.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::unexpected(std::string("the sealed access token is damaged"));
    auto const* in = reinterpret_cast<unsigned char const*>(bytes.data());
    std::string token(bytes.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // Checks the authentication tag as it opens, so a different key or a changed byte fails here
    // instead of yielding a garbled token.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(token.data()),
            in + crypto_secretbox_NONCEBYTES, bytes.size() - crypto_secretbox_NONCEBYTES, in,
            holder.key.data())
        != 0)
        return std::unexpected(std::string("the sealed access token does not match its key"));
    return token;
}

std::expected<void, std::string> remove_sealed_token(
    std::filesystem::path const& folder, std::string_view owner)
{
    if (!start_sodium())
        return std::unexpected(std::string("the encryption library could not start"));
    // A file that is already gone counts as removed, so a second call succeeds as well.
    if (::unlink(token_path(folder, owner).c_str()) != 0 && errno != ENOENT)
        return std::unexpected(os_error_text(errno));
    return {};
}

} // namespace kestrow
