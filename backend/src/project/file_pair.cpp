#include "project/file_pair.h"

#include "base/json_text.h"
#include "base/text.h"
#include "git/git_runner.h"
#include "git/repository.h"
#include "platform/large_buffer.h"
#include "project_files/file_text.h"
#include "project_files/project_root.h"

namespace kestrow {

namespace {

    // One side of the pair: its text, unless it is binary, and its size; no size when the side is absent.
    struct Side {
        std::string text;
        bool is_binary = false;
        std::optional<std::uint64_t> size;
    };

    // The blob at `path` in HEAD, refused past the size the file on disk may be shown at. A path that is
    // missing there, or names a folder or a submodule, has no committed side.
    std::expected<Side, std::string> committed_side(std::filesystem::path const& git_root, std::string const& path)
    {
        auto run = git_blob_output(git_root, "HEAD:" + path, max_text_file_size);
        // A look that failed or was stopped is an error, not a file HEAD does not have.
        if (!run)
            return std::unexpected(std::move(run.error()));
        if (run->stopped == StopCause::OutputLimit)
            return std::unexpected(std::string(file_too_large_text));
        if (!run->succeeded())
            return Side {};
        Side side {.is_binary = looks_binary(run->out), .size = run->out.size()};
        if (side.is_binary)
            return side;
        side.text = is_utf8(run->out) ? std::move(run->out) : utf8_lossy(run->out);
        return side;
    }

    // A binary file is only looked at, never read whole, so one of any size gets its notice.
    std::expected<Side, std::string> side_on_disk(std::filesystem::path const& path)
    {
        std::error_code error;
        auto status = std::filesystem::status(path, error);
        if (error || !std::filesystem::is_regular_file(status))
            return Side {};
        auto probe = probe_binary(path);
        if (!probe)
            return std::unexpected(std::move(probe.error()));
        Side side {.is_binary = probe->is_binary, .size = probe->size};
        if (side.is_binary)
            return side;
        auto text = read_text_lossy(path);
        if (!text)
            return std::unexpected(std::move(text.error()));
        side.text = std::move(*text);
        return side;
    }

    void append_json_size(std::string& out, std::optional<std::uint64_t> size)
    {
        if (size)
            append_json_number(out, *size);
        else
            out += "null";
    }

    nlohmann::ordered_json size_or_null(std::optional<std::uint64_t> size)
    {
        return size ? nlohmann::ordered_json(*size) : nlohmann::ordered_json(nullptr);
    }

} // namespace

void to_json(nlohmann::ordered_json& json, FilePair const& pair)
{
    json = nlohmann::ordered_json::object();
    json["path"] = pair.path;
    json["oldContent"] = pair.old_content;
    json["newContent"] = pair.new_content;
    json["isBinary"] = pair.is_binary;
    json["oldSize"] = size_or_null(pair.old_size);
    json["newSize"] = size_or_null(pair.new_size);
}

void write_json(std::string& out, FilePair const& pair)
{
    // Room for the texts, an eighth more for escapes (mostly line feeds) and the few bytes around them; room
    // is only address space until it is written.
    auto texts = pair.path.size() + pair.old_content.size() + pair.new_content.size();
    reserve_large(out, out.size() + texts + texts / 8 + 128);
    out += R"({"path":)";
    append_json_string(out, pair.path);
    out += R"(,"oldContent":)";
    append_json_string(out, pair.old_content);
    out += R"(,"newContent":)";
    append_json_string(out, pair.new_content);
    out += R"(,"isBinary":)";
    append_json_bool(out, pair.is_binary);
    out += R"(,"oldSize":)";
    append_json_size(out, pair.old_size);
    out += R"(,"newSize":)";
    append_json_size(out, pair.new_size);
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

    auto old_side = committed_side(git_root, committed_path);
    if (!old_side)
        return std::unexpected(std::move(old_side.error()));
    auto new_side = side_on_disk(*path);
    if (!new_side)
        return std::unexpected(std::move(new_side.error()));
    // As git's diff: binary when either side is.
    bool is_binary = old_side->is_binary || new_side->is_binary;
    return FilePair {
        .path = std::move(relative_path),
        .old_content = is_binary ? "" : std::move(old_side->text),
        .new_content = is_binary ? "" : std::move(new_side->text),
        .is_binary = is_binary,
        .old_size = old_side->size,
        .new_size = new_side->size,
    };
}

} // namespace kestrow
