#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrow {

// One packed file: its Brotli-compressed bytes, its size once decompressed, and whether it had an execute bit
// (a plain folder's files only).
struct Asset {
    std::span<unsigned char const> compressed;
    std::size_t size = 0;
    bool executable = false;
};

// A folder as the build compiled it in: every file by path ("/" + its path inside the folder, "/" as
// separator) and, for the web interface's static export, the policy sources of the script files and those of
// each page's inline scripts. The bytes stay in the blob it was read from, which must outlive it.
class EmbeddedAssets {
public:
    // Reads the blob the asset generator writes: a 4-byte little-endian length, a JSON index of that length,
    // then the compressed files.
    static std::expected<EmbeddedAssets, std::string> from_blob(std::span<unsigned char const> blob);

    [[nodiscard]] Asset const* find(std::string_view path) const;
    [[nodiscard]] std::size_t size() const { return m_assets.size(); }
    // Every path, sorted by its bytes.
    [[nodiscard]] std::vector<std::string_view> paths() const;
    // "'sha256-...'" of every script file, for every page.
    [[nodiscard]] std::span<std::string const> script_hashes() const { return m_script_hashes; }
    // "'sha256-...'" of each inline script of the page at `path`, in document order.
    [[nodiscard]] std::span<std::string const> inline_script_hashes(std::string_view path) const;

private:
    std::unordered_map<std::string, Asset> m_assets;
    std::vector<std::string> m_script_hashes;
    std::unordered_map<std::string, std::vector<std::string>> m_inline_script_hashes;
};

// The asset's bytes, decompressed.
std::expected<std::string, std::string> decompress(Asset const& asset);

} // namespace kestrow
