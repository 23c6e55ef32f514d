#pragma once

#include "core/app_handle.h"

namespace kestrow::testing {

// An application without a display or data for tests to build on: no data folder, no resources, no windows,
// events go nowhere, main-thread work runs at once. A test overrides only what it looks at.
class TestApp : public AppHandle {
public:
    std::expected<std::filesystem::path, std::string> data_dir() const override
    {
        return std::unexpected("no data folder in this test");
    }
    std::optional<std::filesystem::path> resource_dir() const override { return std::nullopt; }
    bool has_window(std::string_view) const override { return false; }
    void emit(std::string_view, nlohmann::ordered_json const&, std::optional<std::string_view>) override { }
    void post_to_main_thread(std::function<void()> work) override { work(); }
};

} // namespace kestrow::testing
