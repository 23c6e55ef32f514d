#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestrow::minisign {

using KeyId = std::array<unsigned char, 8>;

// An Ed25519 public key as a minisign public-key file holds it.
struct PublicKey {
    KeyId key_id {};
    std::array<unsigned char, 32> key {};
};

enum class Algorithm : std::uint8_t {
    // "Ed": the signature covers the file's bytes.
    Plain,
    // "ED": the signature covers the BLAKE2b-512 hash of the file's bytes.
    Prehashed,
};

// The four lines of a minisign signature file, decoded.
struct Signature {
    Algorithm algorithm = Algorithm::Plain;
    KeyId key_id {};
    std::array<unsigned char, 64> signature {};
    // The text after "trusted comment: ", which the global signature covers together with `signature`.
    std::string trusted_comment;
    std::array<unsigned char, 64> global_signature {};
};

// Reads the Base64 text of a two-line public-key file ("untrusted comment: ..." and the Base64 of "Ed", the
// key id and the key). The error says what is wrong with it.
[[nodiscard]] std::expected<PublicKey, std::string> parse_public_key(std::string_view base64_file);

// Reads the Base64 text of a signature file: an untrusted comment, the signature line, the trusted comment
// and the global signature.
[[nodiscard]] std::expected<Signature, std::string> parse_signature(std::string_view base64_file);

// Checks that `signature` was made over `bytes` with `key`, and that its trusted comment is the one the key
// signed. The error tells which check failed.
[[nodiscard]] std::expected<void, std::string> verify(
    PublicKey const& key, Signature const& signature, std::string_view bytes);

} // namespace kestrow::minisign
