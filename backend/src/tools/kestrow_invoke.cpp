// kestrow-invoke: answers commands without a window, through the same command table, argument decoding, lanes
// and bodies as the app. One JSON request per line on standard input, {"cmd": NAME, "args": {...}}; one JSON
// reply per line on standard output, {"ok": true, "value": ...} or {"ok": false, "error": "..."}. Each
// request is answered before the next line is read.

#include "app/start_backend.h"
#include "core/dispatcher.h"
#include "core/request.h"
#include "platform/allocator_settings.h"
#include "tools/headless_app.h"

#include <csignal>
#include <future>
#include <iostream>
#include <string>

namespace {

using kestrow::Answer;

nlohmann::ordered_json reply_line(Answer const& answer)
{
    nlohmann::ordered_json line;
    line["ok"] = answer.has_value();
    if (answer)
        line["value"] = nlohmann::ordered_json::parse(*answer);
    else
        line["error"] = answer.error();
    return line;
}

Answer failure(std::string text)
{
    return std::unexpected(std::move(text));
}

Answer answer_request(kestrow::Backend& backend, std::string const& text)
{
    auto request = kestrow::decode_request(text);
    if (!request)
        return failure(std::move(request.error()));
    std::promise<Answer> promise;
    auto answered = promise.get_future();
    kestrow::Call call {
        .command = std::move(request->command),
        .args = nlohmann::json(request->args),
        .window_label = "main",
        .reply = kestrow::Reply([&promise](Answer answer) { promise.set_value(std::move(answer)); }),
    };
    if (!backend.dispatch(call))
        call.reply.reject(kestrow::unknown_command_error(call.command));
    return answered.get();
}

} // namespace

int main()
{
    kestrow::keep_freed_memory_briefly();
    std::signal(SIGPIPE, SIG_IGN);
    kestrow::HeadlessApp app;
    auto backend = kestrow::start_backend(app, {.pet_window = &app, .update_host = &app});
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::cout << reply_line(answer_request(*backend, line))
                         .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << std::endl;
    }
    return 0;
}
