#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrow {

struct FilePair {
    // The relative path exactly as the page sent it.
    std::string path;
    // The file's text in the last commit; empty when it has none there.
    std::string old_content;
    // The file's text on disk; empty when it is gone or is no file.
    std::string new_content;
    // Either side is binary by git's test: neither text is sent, as rows of it would be noise.
    bool is_binary = false;
    // The two sides' sizes in bytes; none for a side that does not exist.
    std::optional<std::uint64_t> old_size;
    std::optional<std::uint64_t> new_size;
};

void to_json(nlohmann::ordered_json& json, FilePair const& pair);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, FilePair const& pair);

// The command: the committed and the current text of one file for a side-by-side diff. Paths are relative
// to the top level of the repository, as the project status lists them; `old_relative_path` names the
// committed side of a rename.
std::expected<FilePair, std::string> project_file_pair(
    std::string root_path, std::string relative_path, std::optional<std::string> old_relative_path);

} // namespace kestrow
