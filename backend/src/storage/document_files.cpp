#include "storage/document_files.h"

#include "core/error_text.h"
#include "core/text.h"
#include "platform/files.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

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

std::expected<void, std::string> remove_document(std::filesystem::path const& dir, Document document)
{
    if (auto removed = remove_if_present(document_path(dir, document)); !removed)
        return removed;
    return remove_if_present(backup_path(dir, document));
}

} // namespace kestrow
