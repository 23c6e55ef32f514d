#pragma once

#include "support/test_app.h"

#include <filesystem>
#include <optional>

namespace kestrow::testing {

// The application without a display, with a resource folder of the test's choosing.
class ResourceApp final : public TestApp {
public:
    explicit ResourceApp(std::optional<std::filesystem::path> resources) : m_resources(std::move(resources))
    {
    }

    std::optional<std::filesystem::path> resource_dir() const override { return m_resources; }

private:
    std::optional<std::filesystem::path> m_resources;
};

} // namespace kestrow::testing
