// Raw request bytes through the decoding every call meets before its body runs: the request envelope, the
// command lookup and the reading of each keyed argument.

#include "app/command_table.h"
#include "core/adapter.h"
#include "core/request.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto request = kestrow::decode_request({reinterpret_cast<char const*>(data), size});
    if (!request)
        return 0;
    auto const* entry = kestrow::command_table().find(request->command);
    if (!entry)
        return 0;
    auto read = kestrow::check_arguments(*entry, nlohmann::json(request->args));
    if (!read && read.error().find(entry->name) == std::string::npos)
        std::abort(); // an argument error always names its command
    return 0;
}
