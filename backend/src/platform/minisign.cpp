/*
 * Turns Base64-wrapped minisign key and signature files into fixed-size structs and checks a
 * signature against a key and the signed bytes. Both parsers decode the outer Base64, cut the text
 * into lines and decode the payload lines a second time, checking exact sizes before they copy.
 * The check then goes in order: the key ids must match, the signature must hold over the bytes or
 * their hash, and the global signature must hold over the signature plus the trusted comment. The
 * structs own their data, so the input may go away after parsing.
 */
#include "platform/minisign.h"

#include "base/base64.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sodium.h>
#include <vector>

namespace kestrow::minisign {

namespace {

    constexpr std::string_view untrusted_prefix = "untrusted comment:";
    constexpr std::string_view trusted_prefix = "trusted comment: ";

    std::unexpected<std::string> malformed_key(std::string_view reason)
    {
        return std::unexpected("malformed public key: " + std::string(reason));
    }

    std::unexpected<std::string> malformed_signature(std::string_view reason)
    {
        return std::unexpected("malformed signature: " + std::string(reason));
    }

    // The lines of a decoded file, without their line ends; a final line end adds no empty line.
    std::vector<std::string_view> lines_of(std::string_view text)
    {
        // The views point into the caller's text, which must outlive them. "a\r\n\nb\n" gives "a",
        // "" and "b".
        std::vector<std::string_view> lines;
        while (!text.empty()) {
            auto end = text.find('\n');
            auto line = text.substr(0, end);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            lines.push_back(line);
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
        return lines;
    }

    // Reads N bytes whatever the length of `bytes`, so callers check the size first.
    template<std::size_t N>
    void copy_into(std::array<unsigned char, N>& target, std::string_view bytes)
    {
        std::memcpy(target.data(), bytes.data(), N);
    }

    std::string hex(KeyId const& id)
    {
        // Shown the way minisign prints key ids: the little-endian number in upper-case hex.
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string text;
        // Runs from the last byte to the first: an id stored as 01 02 03 04 05 06 07 08 shows as
        // 0807060504030201.
        for (auto byte = id.rbegin(); byte != id.rend(); ++byte) {
            text += digits[*byte >> 4];
            text += digits[*byte & 0xf];
        }
        return text;
    }

    bool sodium_ready()
    {
        // sodium_init answers 1 when it already ran and -1 on failure. The first answer is kept
        // for the life of the process.
        static bool const ready = sodium_init() >= 0;
        return ready;
    }

} // namespace

std::expected<PublicKey, std::string> parse_public_key(std::string_view base64_file)
{
    auto file = base64_decode(base64_file);
    if (!file)
        return malformed_key("not Base64 text");
    auto lines = lines_of(*file);
    // One final line end is accepted; a blank line after it would count as a third line and be
    // refused.
    if (lines.size() != 2 || !lines[0].starts_with(untrusted_prefix))
        return malformed_key("not a minisign public key file");
    auto key = base64_decode(lines[1]);
    // 2 bytes of algorithm, 8 of key id and 32 of key make 42, which keeps both slices below in
    // range.
    if (!key || key->size() != 42 || !key->starts_with("Ed"))
        return malformed_key("no Ed25519 minisign key");
    PublicKey parsed;
    copy_into(parsed.key_id, std::string_view(*key).substr(2, 8));
    copy_into(parsed.key, std::string_view(*key).substr(10, 32));
    return parsed;
}

std::expected<Signature, std::string> parse_signature(std::string_view base64_file)
{
    auto file = base64_decode(base64_file);
    if (!file || file->empty())
        return malformed_signature("not Base64 text");
    auto lines = lines_of(*file);
    if (lines.size() != 4)
        return malformed_signature("a signature file has four lines");
    if (!lines[0].starts_with(untrusted_prefix))
        return malformed_signature("the first line is no untrusted comment");
    if (!lines[2].starts_with(trusted_prefix))
        return malformed_signature("the third line is no trusted comment");

    auto line = base64_decode(lines[1]);
    // 2 bytes of algorithm, 8 of key id and 64 of signature make 74.
    if (!line || line->size() != 74)
        return malformed_signature("the signature line holds no signature");
    Signature parsed;
    // Only the case of the second letter tells the two algorithms apart.
    if (line->starts_with("Ed"))
        parsed.algorithm = Algorithm::Plain;
    else if (line->starts_with("ED"))
        parsed.algorithm = Algorithm::Prehashed;
    else
        return malformed_signature("unknown signature algorithm");
    copy_into(parsed.key_id, std::string_view(*line).substr(2, 8));
    copy_into(parsed.signature, std::string_view(*line).substr(10, 64));

    parsed.trusted_comment = lines[2].substr(trusted_prefix.size());
    auto global = base64_decode(lines[3]);
    if (!global || global->size() != 64)
        return malformed_signature("the last line holds no global signature");
    copy_into(parsed.global_signature, *global);
    return parsed;
}

std::expected<void, std::string> verify(
    PublicKey const& key, Signature const& signature, std::string_view bytes)
{
    if (!sodium_ready())
        return std::unexpected(std::string("the signature library cannot start"));
    // Comparing ids first gives a clearer error for a wrong key; the proof is the signature check
    // below.
    if (signature.key_id != key.key_id)
        return std::unexpected("the signature was made with another key (key id " + hex(signature.key_id)
            + ", expected " + hex(key.key_id) + ")");

    auto const* data = reinterpret_cast<unsigned char const*>(bytes.data());
    // Stays empty for a plain signature, and the choice of what to verify goes by that. The
    // maximum size is 64 bytes, the BLAKE2b-512 length.
    std::optional<std::array<unsigned char, crypto_generichash_BYTES_MAX>> hash;
    if (signature.algorithm == Algorithm::Prehashed) {
        hash.emplace();
        crypto_generichash(hash->data(), hash->size(), data, bytes.size(), nullptr, 0);
    }
    int verified = hash
        ? crypto_sign_verify_detached(signature.signature.data(), hash->data(), hash->size(), key.key.data())
        : crypto_sign_verify_detached(signature.signature.data(), data, bytes.size(), key.key.data());
    if (verified != 0)
        return std::unexpected(std::string("the signature does not match the file"));

    // The trusted comment is signed together with the signature, so it cannot be edited.
    std::string global_message(signature.signature.begin(), signature.signature.end());
    // A 10-byte comment makes a message of 74 bytes: the 64 raw signature bytes, then the comment
    // without its prefix or line end.
    global_message += signature.trusted_comment;
    if (crypto_sign_verify_detached(signature.global_signature.data(),
            reinterpret_cast<unsigned char const*>(global_message.data()), global_message.size(),
            key.key.data())
        != 0)
        return std::unexpected(std::string("the trusted comment's signature does not match"));
    return {};
}

} // namespace kestrow::minisign
