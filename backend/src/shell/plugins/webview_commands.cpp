#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

namespace kestrow {

namespace {

    // Every window holds one web view that bears the window's label.
    void get_all_webviews(PluginCall& call)
    {
        auto views = nlohmann::ordered_json::array();
        for (auto* window : call.shell.windows())
            views.push_back({{"label", window->label()}, {"windowLabel", window->label()}});
        call.reply.resolve(views);
    }

    constexpr PluginEntry entries[] = {
        {"plugin:webview|get_all_webviews", get_all_webviews},
    };

} // namespace

std::span<PluginEntry const> webview_commands()
{
    return entries;
}

} // namespace kestrow
