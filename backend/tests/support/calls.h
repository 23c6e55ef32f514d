#pragma once

#include "core/call.h"
#include "core/command_table.h"
#include "core/managed_states.h"
#include "tools/headless_app.h"

#include <future>
#include <nlohmann/json.hpp>

namespace kestrow::testing {

// A call whose answer can be awaited by the test.
struct PendingCall {
    Call call;
    std::future<Answer> answer;
};

inline PendingCall make_call(std::string command, nlohmann::json args)
{
    auto promise = std::make_shared<std::promise<Answer>>();
    auto answer = promise->get_future();
    return {
        Call {
            .command = std::move(command),
            .args = std::move(args),
            .window_label = "main",
            .reply = Reply([promise](Answer a) { promise->set_value(std::move(a)); }),
        },
        std::move(answer),
    };
}

// Runs one table entry's adapter on this thread and returns its answer.
inline Answer run_entry(CommandEntry const& entry, nlohmann::json args, ManagedStates const& states = {})
{
    HeadlessApp app;
    auto pending = make_call(std::string(entry.name), std::move(args));
    entry.adapter(entry, CommandContext {app, states}, pending.call);
    return pending.answer.get();
}

} // namespace kestrow::testing
