#include "base/text.h"
#include "shell/plugins/plugin_tables.h"
#include "shell/shell.h"

#include <memory>

namespace kestrow {

namespace {

    // What the open dialog answers once the user has chosen: kept by the dialog until its response.
    struct PendingChoice {
        Reply reply;
        bool multiple;
    };

    std::string path_text(char const* filename)
    {
        return utf8_lossy(filename ? filename : "");
    }

    void on_response(GtkNativeDialog* dialog, gint response, gpointer data) noexcept
    {
        auto& pending = *static_cast<PendingChoice*>(data);
        if (response != GTK_RESPONSE_ACCEPT) {
            pending.reply.resolve(nullptr);
        } else if (pending.multiple) {
            auto paths = nlohmann::ordered_json::array();
            auto* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
            for (auto* item = files; item; item = item->next)
                paths.push_back(path_text(static_cast<char const*>(item->data)));
            g_slist_free_full(files, g_free);
            pending.reply.resolve(paths);
        } else {
            GCharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
            pending.reply.resolve(path_text(file.get()));
        }
        // Drops the reference taken when the dialog was made; its handlers, and the pending choice, go with
        // it.
        g_object_unref(dialog);
    }

    // A native chooser for a file or, with `directory`, a folder; answers the path, the list of paths with
    // `multiple`, or null when the user cancels.
    void open(PluginCall& call)
    {
        auto title = call.arg<std::optional<std::string>>("title");
        if (!title)
            return call.reply.reject(title.error());
        auto const* folder_flag = find_argument(call.args, "directory");
        auto const* multiple_flag = find_argument(call.args, "multiple");
        auto const* default_path = find_argument(call.args, "defaultPath");
        bool folders = folder_flag && folder_flag->is_boolean() && folder_flag->get<bool>();
        bool multiple = multiple_flag && multiple_flag->is_boolean() && multiple_flag->get<bool>();

        auto* dialog = gtk_file_chooser_native_new(
            *title ? (*title)->c_str() : (folders ? "Select Folder" : "Open File"), call.caller.window(),
            folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
        gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), multiple);
        if (default_path && default_path->is_string())
            gtk_file_chooser_set_current_folder(
                GTK_FILE_CHOOSER(dialog), default_path->get<std::string>().c_str());
        gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);

        auto pending = std::make_unique<PendingChoice>(PendingChoice {std::move(call.reply), multiple});
        g_signal_connect_data(
            dialog, "response", G_CALLBACK(on_response), pending.release(),
            [](gpointer data, GClosure*) {
                std::unique_ptr<PendingChoice>(static_cast<PendingChoice*>(data));
            },
            GConnectFlags(0));
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    constexpr PluginEntry entries[] = {
        {"plugin:dialog|open", open},
    };

} // namespace

std::span<PluginEntry const> dialog_commands()
{
    return entries;
}

} // namespace kestrow
