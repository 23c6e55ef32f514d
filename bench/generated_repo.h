#pragma once

#include <filesystem>

namespace kestrow::bench {

// A repository of `file_count` committed files (folders of 100 small source files) plus an untracked
// node_modules folder that git ignores and the walks leave out, in a fresh temporary folder that is removed
// with it. git runs with no user or system configuration, so the figures do not depend on the machine's
// settings.
class GeneratedRepo {
public:
    explicit GeneratedRepo(int file_count);
    ~GeneratedRepo();
    GeneratedRepo(GeneratedRepo const&) = delete;
    GeneratedRepo& operator=(GeneratedRepo const&) = delete;

    [[nodiscard]] std::filesystem::path const& root() const { return m_root; }

    // Changes the first `count` committed files: each gets one line replaced and one added.
    void change_files(int count);
    // Commits a file of `size` bytes of source lines at `relative_path`, then changes one line in the middle.
    void add_changed_file(std::filesystem::path const& relative_path, std::size_t size);

private:
    std::filesystem::path m_root;
};

} // namespace kestrow::bench
