#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrow {

// The names of the folders in `folder` (a canonical path), links to folders included, sorted by their bytes
// and left as the system gives them. Entries that vanish or cannot be looked at are passed over. Fails with
// the errno of opening `folder`.
std::expected<std::vector<std::string>, int> subfolder_names(std::filesystem::path const& folder);

} // namespace kestrow
