#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// Why a window operation gave no answer: no window has the label, or the thread that owns the windows did
// not run the operation within the wait (it is busy or the application is ending).
enum class WindowError { Missing, NoAnswer };

// What command bodies may ask of the application around them. The desktop shell implements it with real
// windows; the command driver and the tests implement it without a display, so no feature code needs one.
class AppHandle {
public:
    virtual ~AppHandle() = default;

    // The folder of the state documents, resolved anew on every call.
    [[nodiscard]] virtual std::expected<std::filesystem::path, std::string> data_dir() const = 0;
    // The folder of resources shipped beside the executable, when there is one.
    [[nodiscard]] virtual std::optional<std::filesystem::path> resource_dir() const = 0;
    [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
    // Sends an event with a JSON payload to every window, or only to the window labelled `target`.
    virtual void emit(std::string_view event, nlohmann::ordered_json const& payload,
        std::optional<std::string_view> target = std::nullopt)
        = 0;
    // Runs `work` on the thread that owns the windows.
    virtual void post_to_main_thread(std::function<void()> work) = 0;
};

} // namespace kestrow
