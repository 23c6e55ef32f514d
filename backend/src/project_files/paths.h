#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrow {

// `path` made absolute with every link resolved, as the system's realpath gives it; the error is an errno.
std::expected<std::filesystem::path, int> canonical_path(std::filesystem::path const& path);

// A path as the page receives it: its bytes decoded as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string path_text(std::filesystem::path const& path);

// The part of `path` below `base`, compared component by component, with "/" between components: "" when
// both name the same folder, none when `path` does not lie in `base`. Both must be absolute and free of "."
// and ".." components. The bytes are left as they are, so the result can go back to the system or to git.
std::optional<std::string> path_below(std::filesystem::path const& base, std::filesystem::path const& path);

} // namespace kestrow
