#include "project/file_pair.h"

#include "core/json_text.h"
#include "core/text.h"
#include "git/git_runner.h"
#include "git/repository.h"
#include "platform/large_buffer.h"
#include "project/file_text.h"
#include "project/project_root.h"

namespace kestrow {

namespace {

    // The blob at `path` in HEAD, refused past the size the file on disk may have. A path that is missing
    // there, or names a folder or a submodule, has no committed text.
    std::expected<std::string, std::string> committed_text(
        std::filesystem::path const& git_root, std::string const& path)
    {
        auto run = git_blob_output(git_root, "HEAD:" + path, max_text_file_size);
        if (run && run->stopped == StopCause::OutputLimit)
            return std::unexpected(std::string(file_too_large_text));
        if (!run || !run->succeeded())
            return "";
        if (is_utf8(run->out))
            return std::move(run->out);
        return utf8_lossy(run->out);
    }

    std::expected<std::string, std::string> text_on_disk(std::filesystem::path const& path)
    {
        std::error_code error;
        auto status = std::filesystem::status(path, error);
        if (error || !std::filesystem::is_regular_file(status))
            return "";
        return read_text_lossy(path);
    }

} // namespace

void to_json(nlohmann::ordered_json& json, FilePair const& pair)
{
    json = nlohmann::ordered_json::object();
    json["path"] = pair.path;
    json["oldContent"] = pair.old_content;
    json["newContent"] = pair.new_content;
}

void write_json(std::string& out, FilePair const& pair)
{
    // Room for the texts, an eighth more for escapes (mostly line feeds) and the few bytes around them; room
    // is only address space until it is written.
    auto texts = pair.path.size() + pair.old_content.size() + pair.new_content.size();
    reserve_large(out, out.size() + texts + texts / 8 + 64);
    out += R"({"path":)";
    append_json_string(out, pair.path);
    out += R"(,"oldContent":)";
    append_json_string(out, pair.old_content);
    out += R"(,"newContent":)";
    append_json_string(out, pair.new_content);
    out += '}';
}

std::expected<FilePair, std::string> project_file_pair(
    std::string root_path, std::string relative_path, std::optional<std::string> old_relative_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    auto const& git_root = repository->top_level;
    auto path = resolve_project_file(git_root, relative_path);
    if (!path)
        return std::unexpected(std::move(path.error()));
    // A NUL would cut the argument short and name another file.
    auto const& committed_path = old_relative_path ? *old_relative_path : relative_path;
    if (committed_path.find('\0') != std::string::npos)
        return std::unexpected("Invalid path");

    auto old_content = committed_text(git_root, committed_path);
    if (!old_content)
        return std::unexpected(std::move(old_content.error()));
    auto new_content = text_on_disk(*path);
    if (!new_content)
        return std::unexpected(std::move(new_content.error()));
    return FilePair {
        .path = std::move(relative_path),
        .old_content = std::move(*old_content),
        .new_content = std::move(*new_content),
    };
}

} // namespace kestrow
