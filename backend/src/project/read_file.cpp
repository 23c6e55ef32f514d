/*
 * Resolves the project folder, then the requested path against it, and returns the file's decoded
 * text; the first failing step ends the request with its error.
 */
#include "project/read_file.h"

#include "project_files/file_text.h"
#include "project_files/project_root.h"

namespace kestrow {

std::expected<std::string, std::string> project_read_file(std::string root_path, std::string relative_path)
{
    auto root = canonical_project_dir(root_path);
    if (!root)
        return std::unexpected(std::move(root.error()));
    auto path = resolve_project_file(*root, relative_path);
    if (!path)
        return std::unexpected(std::move(path.error()));
    std::error_code error;
    // The error_code overload does not throw: a failed check counts as no regular file.
    if (!std::filesystem::is_regular_file(*path, error))
        return std::unexpected("Selected path is not a file");
    return read_text_lossy(*path);
}

} // namespace kestrow
