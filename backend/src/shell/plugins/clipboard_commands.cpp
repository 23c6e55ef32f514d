#include "base/text.h"
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

#include <fmt/format.h>
#include <memory>

namespace kestrow {

namespace {

    // The selection's owner is another program, which may be slow or never answer: the page has its answer
    // by then all the same, and what comes later is dropped.
    constexpr guint answer_within_ms = 3000;
    // Far more than anyone pastes into a terminal; a longer text is refused whole rather than cut short.
    constexpr std::size_t most_text_bytes = 8u << 20;

    // One read of a selection, answered by whichever comes first: the owner's text or the timer. Both hold
    // it.
    struct PendingRead {
        Reply reply;
        guint timer = 0;
    };
    using SharedRead = std::shared_ptr<PendingRead>;

    // A reference to the read for a GLib callback to take over.
    gpointer hold(SharedRead read)
    {
        return std::make_unique<SharedRead>(std::move(read)).release();
    }

    void drop_held(gpointer data)
    {
        std::unique_ptr<SharedRead>(static_cast<SharedRead*>(data));
    }

    void answer_text(Reply& reply, gchar const* text)
    {
        if (!text)
            return reply.resolve(nullptr);
        std::string_view bytes(text);
        if (bytes.size() > most_text_bytes)
            return reply.reject(
                fmt::format("the selection holds more than {} MiB of text", most_text_bytes >> 20));
        reply.resolve_text(utf8_lossy(bytes));
    }

    // GTK calls this once for every request, with null when the selection holds no text or its owner failed.
    void on_text(GtkClipboard*, gchar const* text, gpointer data) noexcept
    {
        std::unique_ptr<SharedRead> held(static_cast<SharedRead*>(data));
        auto& read = **held;
        if (read.timer)
            g_source_remove(std::exchange(read.timer, 0));
        if (read.reply.answered())
            return;
        try {
            answer_text(read.reply, text);
        } catch (std::exception const& error) {
            read.reply.reject(fmt::format("reading the selection failed: {}", error.what()));
        }
    }

    gboolean on_timeout(gpointer data) noexcept
    {
        auto& read = **static_cast<SharedRead*>(data);
        read.timer = 0;
        read.reply.reject(
            fmt::format("the selection's owner did not answer within {} s", answer_within_ms / 1000));
        return G_SOURCE_REMOVE;
    }

    std::expected<GdkAtom, std::string> selection_atom(PluginCall& call)
    {
        auto name = call.arg<std::string>("selection");
        if (!name)
            return std::unexpected(name.error());
        if (*name == "primary")
            return GDK_SELECTION_PRIMARY;
        if (*name == "clipboard")
            return GDK_SELECTION_CLIPBOARD;
        return std::unexpected(
            argument_error(call.command, "selection", "expected \"primary\" or \"clipboard\""));
    }

    // The text of an X selection, "primary" (what was last selected anywhere) or "clipboard" (what was last
    // copied), or null when it holds none. The request is answered on the main loop, which never waits for
    // the owner.
    void read_text(PluginCall& call)
    {
        auto selection = selection_atom(call);
        if (!selection)
            return call.reply.reject(selection.error());
        auto* clipboard = gtk_clipboard_get_for_display(
            gtk_widget_get_display(GTK_WIDGET(call.caller.window())), *selection);
        auto read = std::make_shared<PendingRead>(PendingRead {std::move(call.reply)});
        read->timer
            = g_timeout_add_full(G_PRIORITY_DEFAULT, answer_within_ms, on_timeout, hold(read), drop_held);
        gtk_clipboard_request_text(clipboard, on_text, hold(std::move(read)));
    }

    constexpr PluginEntry entries[] = {
        {"plugin:clipboard|read_text", read_text},
    };

} // namespace

std::span<PluginEntry const> clipboard_commands()
{
    return entries;
}

} // namespace kestrow
