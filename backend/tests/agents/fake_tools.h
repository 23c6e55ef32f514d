#pragma once

#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow::agents {

// A temporary PATH of fake tools, searched before the system's folders.
class FakeToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(bin());
        m_env.set("PATH", bin().string() + ":/usr/bin:/bin");
        m_env.set("HOME", (m_temp / "home").string());
    }

    std::filesystem::path bin() const { return m_temp / "bin"; }
    testing::TempDir const& temp() const { return m_temp; }
    void fake(std::string const& name, std::string_view body) { testing::write_script(bin() / name, body); }
    // Keeps only the fake tools on PATH, so the system's programs are not found.
    void only_fakes_on_path() { m_env.set("PATH", bin().string()); }

private:
    testing::TempDir m_temp;
    testing::ScopedEnv m_env;
};

} // namespace kestrow::agents
