#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::update {

// One file attached to a release.
struct GitHubAsset {
    std::string name;
    std::uint64_t id = 0;
};

// The latest release as the REST API describes it; other keys are skipped.
struct GitHubRelease {
    std::string tag_name;
    std::optional<std::string> body;
    std::vector<GitHubAsset> assets;
};

// Reads a release body strictly: exactly one JSON value with only white space after it, nesting at most 128
// deep, no key given twice in one object, required keys present and of their types, and `id` an unsigned
// 64-bit integer. A record may also be an array of its fields in order. The error says what was wrong.
[[nodiscard]] std::expected<GitHubRelease, std::string> read_release(std::string_view bytes);

// Reads the update manifest, whatever its shape, under the same rules for the text (one value, 128 levels)
// but with the last of a repeated key kept. The error reads "<fault> at line L column C".
[[nodiscard]] std::expected<nlohmann::json, std::string> read_manifest(std::string_view text);

// The manifest as compact text, the keys of every object in byte order.
[[nodiscard]] std::expected<std::string, std::string> write_manifest(nlohmann::json const& manifest);

} // namespace kestrow::update
