// Signature and public-key files as a release server or a setting supplies them; a signature that parses is
// checked against a key that did not make it and must be refused.

#include "platform/minisign.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    (void)kestrow::minisign::parse_public_key(text);
    auto signature = kestrow::minisign::parse_signature(text);
    if (!signature)
        return 0;
    kestrow::minisign::PublicKey unrelated {.key_id = signature->key_id};
    if (kestrow::minisign::verify(unrelated, *signature, text))
        std::abort();
    return 0;
}
