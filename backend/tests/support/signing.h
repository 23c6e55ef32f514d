#pragma once

#include "base/base64.h"
#include "platform/process_runner.h"
#include "support/temp_dir.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <sodium.h>
#include <string>
#include <string_view>

namespace kestrow::testing {

inline std::string base64_of(std::string_view bytes)
{
    return base64_encode({reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()});
}

inline std::string read_bytes(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A key pair made by the minisign tool, without a password. Settings and manifests carry the Base64 text of
// its files, as releases do.
class MinisignKeys {
public:
    explicit MinisignKeys(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        run({"minisign", "-G", "-W", "-p", (m_folder / "release.pub").string(), "-s",
            (m_folder / "release.key").string()});
    }

    [[nodiscard]] std::string public_key() const { return base64_of(read_bytes(m_folder / "release.pub")); }

    enum class Form : std::uint8_t {
        Prehashed,
        Legacy,
    };

    // The Base64 text of the signature file minisign writes for `bytes`.
    [[nodiscard]] std::string sign(std::string_view bytes, Form form = Form::Prehashed,
        std::string const& trusted_comment = "kestrow 1.0.2") const
    {
        auto file = m_folder / "package";
        write_file(file, std::string(bytes));
        std::vector<std::string> argv {"minisign", "-S", "-s", (m_folder / "release.key").string(), "-m",
            file.string(), "-x", (m_folder / "package.minisig").string(), "-t", trusted_comment};
        if (form == Form::Legacy)
            argv.push_back("-l");
        run(argv);
        return base64_of(read_bytes(m_folder / "package.minisig"));
    }

private:
    static void run(std::vector<std::string> argv)
    {
        auto ran = run_process(ProcessRequest {.argv = argv});
        ASSERT_TRUE(ran && ran->succeeded()) << (ran ? ran->err : ran.error());
    }

    std::filesystem::path m_folder;
};

// Signs with a key of its own through libsodium, so a test can make the forms minisign would not: another
// key under the trusted key's id, or a signature line of either algorithm.
class SodiumSigner {
public:
    SodiumSigner()
    {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public.data(), m_secret.data());
        randombytes_buf(m_key_id.data(), m_key_id.size());
    }

    // The Base64 text of a minisign signature file over `bytes`. `key_id`: the id the file claims
    // (this signer's own unless given, as 8 raw bytes); `algorithm`: "Ed" signs the bytes, "ED" their hash.
    [[nodiscard]] std::string sign(
        std::string_view bytes, std::string_view algorithm = "ED", std::string_view key_id = {}) const
    {
        std::string message(bytes);
        if (algorithm == "ED") {
            std::array<unsigned char, crypto_generichash_BYTES_MAX> hash {};
            crypto_generichash(hash.data(), hash.size(), reinterpret_cast<unsigned char const*>(bytes.data()),
                bytes.size(), nullptr, 0);
            message.assign(hash.begin(), hash.end());
        }
        auto signature = detached(message);
        std::string id = key_id.empty() ? std::string(m_key_id.begin(), m_key_id.end()) : std::string(key_id);
        std::string trusted = "kestrow 1.0.2";
        auto global = detached(signature + trusted);
        return base64_of("untrusted comment: signature from a test key\n"
            + base64_of(std::string(algorithm) + id + signature) + "\ntrusted comment: " + trusted + "\n"
            + base64_of(global) + "\n");
    }

private:
    [[nodiscard]] std::string detached(std::string const& message) const
    {
        std::array<unsigned char, crypto_sign_BYTES> signature {};
        crypto_sign_detached(signature.data(), nullptr,
            reinterpret_cast<unsigned char const*>(message.data()), message.size(), m_secret.data());
        return {signature.begin(), signature.end()};
    }

    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> m_public {};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_secret {};
    std::array<unsigned char, 8> m_key_id {};
};

// The key id a minisign public key carries, as 8 raw bytes.
inline std::string key_id_of(std::string const& public_key_base64)
{
    auto file = base64_decode(public_key_base64).value_or("");
    auto line = file.substr(file.find('\n') + 1);
    line = line.substr(0, line.find('\n'));
    return base64_decode(line).value_or("").substr(2, 8);
}

} // namespace kestrow::testing
