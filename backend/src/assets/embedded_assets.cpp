/*
 * Reads a packed blob into lookup tables and unpacks single files on demand. from_blob checks the
 * length, the index and each file's range before it stores a span, so decompress gets ranges that
 * lie inside the blob. Contents stay compressed in memory, and each call of decompress makes a new
 * copy.
 */
#include "assets/embedded_assets.h"

#include <algorithm>
#include <brotli/decode.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kestrow {

std::expected<EmbeddedAssets, std::string> EmbeddedAssets::from_blob(std::span<unsigned char const> blob)
{
    if (blob.size() < 4)
        return std::unexpected("the asset blob is truncated");
    // Bytes 2C 01 00 00 give 300, so the files start at byte 304. The top byte is widened before
    // its shift, because from 80 up it would reach the sign bit of an int.
    std::size_t index_size = blob[0] | blob[1] << 8 | blob[2] << 16 | std::size_t(blob[3]) << 24;
    if (blob.size() - 4 < index_size)
        return std::unexpected("the asset blob's index is truncated");
    auto data = blob.subspan(4 + index_size);
    auto index = nlohmann::json::parse(blob.begin() + 4, blob.begin() + 4 + index_size, nullptr, false);
    if (index.is_discarded() || !index.is_object())
        return std::unexpected("the asset blob's index is not JSON");

    EmbeddedAssets assets;
    try {
        for (auto const& entry : index.at("assets")) {
            auto offset = entry.at("offset").get<std::size_t>();
            auto size = entry.at("compressedSize").get<std::size_t>();
            // Offsets count from the end of the index. Subtracting after the first test avoids the
            // overflow that offset + size could have.
            if (offset > data.size() || data.size() - offset < size)
                return std::unexpected(
                    fmt::format("asset {} lies outside the blob", entry.at("path").dump()));
            // When a path occurs twice, emplace keeps the first entry.
            assets.m_assets.emplace(entry.at("path").get<std::string>(),
                Asset {data.subspan(offset, size), entry.at("size").get<std::size_t>(),
                    entry.value("executable", false)});
        }
        assets.m_script_hashes = index.at("scriptHashes").get<std::vector<std::string>>();
        assets.m_inline_script_hashes
            = index.at("inlineScriptHashes").get<std::unordered_map<std::string, std::vector<std::string>>>();
    } catch (nlohmann::json::exception const& error) {
        return std::unexpected(fmt::format("the asset blob's index is malformed: {}", error.what()));
    }
    return assets;
}

// The pointer refers into the map, so it must not be used after this object is gone.
Asset const* EmbeddedAssets::find(std::string_view path) const
{
    auto found = m_assets.find(std::string(path));
    return found == m_assets.end() ? nullptr : &found->second;
}

std::vector<std::string_view> EmbeddedAssets::paths() const
{
    std::vector<std::string_view> paths;
    paths.reserve(m_assets.size());
    for (auto const& [path, asset] : m_assets)
        paths.push_back(path);
    std::ranges::sort(paths);
    return paths;
}

std::span<std::string const> EmbeddedAssets::inline_script_hashes(std::string_view path) const
{
    auto found = m_inline_script_hashes.find(std::string(path));
    if (found == m_inline_script_hashes.end())
        return {};
    return found->second;
}

std::expected<std::string, std::string> decompress(Asset const& asset)
{
    std::string bytes(asset.size, '\0');
    std::size_t written = bytes.size();
    auto result = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &written,
        reinterpret_cast<std::uint8_t*>(bytes.data()));
    // `written` goes in as the room available and comes out as the bytes produced. Longer data
    // fails for want of room; the second test catches data shorter than the index says.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || written != asset.size)
        return std::unexpected("an embedded asset does not decompress");
    return bytes;
}

} // namespace kestrow
