#pragma once

#include "support/private_profile.h"
#include "support/temp_dir.h"
#include "terminal/pty_commands.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kestrow::terminal {

// Real terminals with a private HOME and XDG folders and a chosen shell. The state is declared last, so its
// terminals end before the folders they run in go away.
class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override { use_shell("/bin/sh"); }

    void use_shell(std::string const& program) { m_profile.set("KESTROW_SHELL", program); }
    void set_env(std::string const& name, std::optional<std::string> const& value)
    {
        m_profile.set(name, value);
    }
    std::filesystem::path home() const { return std::filesystem::canonical(m_profile.root() / "home"); }
    // A folder of the test's own for anything else it needs.
    std::filesystem::path const& temp() const { return m_profile.root(); }

    TerminalId create(std::optional<std::string> cwd = std::nullopt)
    {
        auto id = pty_create(m_state, std::move(cwd));
        EXPECT_TRUE(id) << id.error();
        return id.value_or(~TerminalId(0));
    }

    void write(TerminalId id, std::string data)
    {
        auto written = pty_write(m_state, id, std::move(data));
        EXPECT_TRUE(written) << written.error();
    }

    // Everything the terminal prints until `needle` has appeared (or 20 seconds have passed).
    std::string read_until(TerminalId id, std::string_view needle) { return read_until(m_state, id, needle); }

    static std::string read_until(PtyState& state, TerminalId id, std::string_view needle)
    {
        std::string seen;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            auto text = pty_read(state, id);
            if (!text) {
                ADD_FAILURE() << text.error();
                break;
            }
            if (text->empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            seen += *text;
        }
        EXPECT_NE(seen.find(needle), std::string::npos) << "never printed " << needle << ", only: " << seen;
        return seen;
    }

    PtyState& state() { return m_state; }

private:
    testing::PrivateProfile m_profile;
    PtyState m_state;
};

} // namespace kestrow::terminal
