// Release records and update manifests as a release server sends them. A manifest that is read is written
// out and read again to the same value.

#include "update/release_records.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    (void)kestrow::update::read_release(bytes);
    auto manifest = kestrow::update::read_manifest(bytes);
    if (!manifest)
        return 0;
    auto written = kestrow::update::write_manifest(*manifest);
    if (!written)
        return 0;
    auto again = kestrow::update::read_manifest(*written);
    if (!again || *again != *manifest)
        std::abort();
    return 0;
}
