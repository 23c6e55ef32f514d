#include "storage/document_files.h"

#include "base/error_text.h"
#include "base/text.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <ranges>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrow {

namespace {

    // The documents this run has saved already, by path, so only the first save of each keeps a backup.
    // It lives as long as the process: a run of the app, or of the command driver.
    class SavedThisRun {
    public:
        bool contains(std::filesystem::path const& path)
        {
            std::lock_guard lock(m_mutex);
            return m_paths.contains(path);
        }
        void add(std::filesystem::path const& path)
        {
            std::lock_guard lock(m_mutex);
            m_paths.insert(path);
        }

    private:
        std::mutex m_mutex;
        std::set<std::filesystem::path> m_paths;
    };

    SavedThisRun& saved_this_run()
    {
        static SavedThisRun saved;
        return saved;
    }

    // Copies the version on disk to the backup. Reading it first also refuses a document path that holds a
    // folder or a FIFO before anything is written.
    std::expected<void, std::string> keep_backup(std::filesystem::path const& dir, Document document)
    {
        auto found = read_regular_file(document_path(dir, document));
        if (!found)
            return std::unexpected(std::move(found.error()));
        if (!*found)
            return {};
        return replace_file(backup_path(dir, document), **found);
    }

    // Deletes `path` when its metadata (through a link) can be read; a path that cannot be read is left
    // alone.
    std::expected<void, std::string> remove_if_present(std::filesystem::path const& path)
    {
        struct stat info { };
        if (::stat(path.c_str(), &info) != 0)
            return {};
        if (::unlink(path.c_str()) != 0)
            return std::unexpected(os_error_text(errno));
        return {};
    }

    // How many copies of unreadable versions each document keeps.
    constexpr std::size_t unreadable_copies_kept = 5;

    // "workspaces.unreadable-" for workspaces.json.
    std::string unreadable_prefix(Document document)
    {
        return std::filesystem::path(file_name(document)).stem().string() + ".unreadable-";
    }

    std::string local_time_stamp()
    {
        std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        char text[32] {};
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
        return text;
    }

    // A name no file has yet: the time, and a count after it when a copy was made in the same second.
    std::filesystem::path unused_copy_path(std::filesystem::path const& dir, Document document)
    {
        auto stem = unreadable_prefix(document) + local_time_stamp();
        auto path = dir / (stem + ".json");
        std::error_code error;
        for (int count = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++count)
            path = dir / (stem + "-" + std::to_string(count) + ".json");
        return path;
    }

    // Deletes the oldest copies of the document beyond the few kept. A copy that cannot be deleted stays.
    void remove_older_copies(std::filesystem::path const& dir, Document document)
    {
        struct Copy {
            std::filesystem::file_time_type written;
            std::filesystem::path path;
        };
        std::vector<Copy> copies;
        std::error_code error;
        auto prefix = unreadable_prefix(document);
        for (auto const& entry : std::filesystem::directory_iterator(dir, error)) {
            auto name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".json") && entry.is_regular_file(error))
                copies.push_back({entry.last_write_time(error), entry.path()});
        }
        if (copies.size() <= unreadable_copies_kept)
            return;
        std::ranges::sort(copies, std::ranges::greater {}, &Copy::written);
        for (auto const& copy : copies | std::views::drop(unreadable_copies_kept))
            std::filesystem::remove(copy.path, error);
    }

} // namespace

std::filesystem::path document_path(std::filesystem::path const& dir, Document document)
{
    return dir / file_name(document);
}

std::filesystem::path backup_path(std::filesystem::path const& dir, Document document)
{
    return dir / (std::string(file_name(document)) + ".bak");
}

std::expected<std::string, std::string> read_document(std::filesystem::path const& dir, Document document)
{
    auto content = read_regular_file(document_path(dir, document));
    if (!content)
        return std::unexpected(std::move(content.error()));
    if (!*content)
        return std::string();
    return utf8_text(std::move(**content));
}

std::expected<void, std::string> write_document(
    std::filesystem::path const& dir, Document document, std::string_view text)
{
    if (auto made = create_private_dirs(dir); !made)
        return made;
    auto path = document_path(dir, document);
    bool first_save = !saved_this_run().contains(path);
    if (first_save) {
        if (auto kept = keep_backup(dir, document); !kept)
            return kept;
    }
    if (auto written = replace_file(path, text); !written)
        return written;
    if (first_save)
        saved_this_run().add(path);
    return {};
}

std::expected<std::filesystem::path, std::string> keep_unreadable_copy(
    std::filesystem::path const& dir, Document document)
{
    auto content = read_regular_file(document_path(dir, document));
    if (!content)
        return std::unexpected(std::move(content.error()));
    if (!*content)
        return std::unexpected("Nothing is stored for " + std::string(storage_type(document)));
    auto path = unused_copy_path(dir, document);
    if (auto made = create_new_file(path, **content, 0600); !made)
        return std::unexpected(std::move(made.error()));
    remove_older_copies(dir, document);
    return path;
}

std::expected<void, std::string> remove_document(std::filesystem::path const& dir, Document document)
{
    if (auto removed = remove_if_present(document_path(dir, document)); !removed)
        return removed;
    return remove_if_present(backup_path(dir, document));
}

} // namespace kestrow
