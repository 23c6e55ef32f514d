#pragma once

#include "support/private_profile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kestrow::agents {

// A temporary PATH of fake tools, searched before the system's folders, with a private HOME and XDG folders.
class FakeToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(bin());
        m_profile.set("PATH", bin().string() + ":/usr/bin:/bin");
    }

    std::filesystem::path bin() const { return m_profile.root() / "bin"; }
    std::filesystem::path const& temp() const { return m_profile.root(); }
    void fake(std::string const& name, std::string_view body) { testing::write_script(bin() / name, body); }
    // Keeps only the fake tools on PATH, so the system's programs are not found.
    void only_fakes_on_path() { m_profile.set("PATH", bin().string()); }

private:
    testing::PrivateProfile m_profile;
};

} // namespace kestrow::agents
