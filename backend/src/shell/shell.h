#pragma once

#include "config/app_context.h"
#include "config/updater_settings.h"
#include "core/answer_pieces.h"
#include "core/app_handle.h"
#include "core/call.h"
#include "core/call_intake.h"
#include "pet/pet_window.h"
#include "shell/app_window.h"
#include "shell/glib_handles.h"
#include "shell/relay_message.h"
#include "update/update_host.h"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kestrow {

class Backend;

// The desktop shell: GTK windows with WebKit views that share one web context and one application origin,
// the bridge between their pages and the backend, events, and the plugin commands. Everything here runs on
// the main thread, except what AppHandle and the feature ports allow from any thread.
class Shell final : public AppHandle, public pet::PetWindow, public update::UpdateHost {
public:
    using SetupHook = std::expected<void, std::string> (*)(Shell&);

    // `executable`: the running program's file as resolved at start-up, which a restart starts again.
    Shell(AppContext context, std::filesystem::path executable);
    ~Shell() override;
    Shell(Shell const&) = delete;
    Shell& operator=(Shell const&) = delete;

    // Creates the main window, runs `setup` and then the event loop until the application ends. Answers the
    // exit status, or the error that ended start-up.
    std::expected<int, std::string> run(SetupHook setup);

    [[nodiscard]] AppContext const& context() const { return m_context; }
    [[nodiscard]] WebKitWebContext* web_context() const { return m_web_context.get(); }
    // WebKit automation is on: a WebDriver session started the application.
    [[nodiscard]] bool automated() const { return m_automated; }

    std::expected<AppWindow*, std::string> create_window(WindowOptions const& options);
    [[nodiscard]] AppWindow* find_window(std::string_view label) const;
    [[nodiscard]] std::vector<AppWindow*> windows() const;
    // A window's page has finished loading.
    void page_loaded(AppWindow& window);
    // The page `gone` of a window went away, replaced by a new one or with its window: the calls it was still
    // sending in pieces and the long answers it was still taking are dropped, the calls it sent whole are
    // carried out, and what it opened in the backend ends.
    void page_gone(AppWindow const& window, CallerPage gone);
    // Closing the main window ends the application, with the hidden pet window and the terminals. The window
    // goes at once; its page leaves first, and the application ends once the saves it sent as it went are
    // carried out, or after two seconds at most.
    void close_window(AppWindow& window);
    void exit(int status);
    // The file to start in place of the ended application, when a restart ended it.
    [[nodiscard]] std::optional<std::filesystem::path> const& restart_into() const { return m_restart_into; }

    // A message the bridge's relay posted from the page of `caller`: a call's text, a piece of a long call's
    // ({call, text, last}), or a request for a piece of a long answer ({answer, piece}), answered through
    // `reply`.
    void receive_message(AppWindow& caller, JSCValue* message, WebKitScriptMessageReply* reply);
    // Keeps a page's one-time reply until the call is answered; the answer reaches the page only while its
    // window still exists.
    Reply page_reply(AppWindow const& caller, WebKitScriptMessageReply* reply, JSCContext* script_context);
    // Called for a call or an answer of `bytes` in `script_context`: from a megabyte on, a moment later the
    // context's script heap is collected and the memory the main thread freed is given back, once however
    // many such calls came.
    void give_back_memory_after(std::size_t bytes, JSCContext* script_context);

    void set_updater(UpdaterSettings settings) { m_updater = std::move(settings); }

    // AppHandle
    std::expected<std::filesystem::path, std::string> data_dir() const override;
    std::optional<std::filesystem::path> resource_dir() const override;
    bool has_window(std::string_view label) const override;
    void emit(std::string_view event, nlohmann::ordered_json const& payload,
        std::optional<std::string_view> target) override;
    void post_to_main_thread(std::function<void()> work) override;

    // pet::PetWindow
    std::expected<void, WindowError> configure_overlay(std::string_view label) override;
    std::expected<bool, WindowError> is_cursor_inside(std::string_view label) override;

    // update::UpdateHost
    UpdaterSettings const* updater_settings() const override;
    std::filesystem::path executable_path() const override { return m_executable; }
    // From any thread: the event loop ends on the main thread, and the run then starts `executable`.
    void restart(std::filesystem::path const& executable) override;

private:
    // Owns one reference to a page's one-time reply (a boxed type, not a GObject).
    class ScriptReply {
    public:
        explicit ScriptReply(WebKitScriptMessageReply* reply)
            : m_reply(webkit_script_message_reply_ref(reply))
        {
        }
        ScriptReply(ScriptReply&& other) noexcept : m_reply(std::exchange(other.m_reply, nullptr)) { }
        ScriptReply& operator=(ScriptReply&&) = delete;
        ~ScriptReply()
        {
            if (m_reply)
                webkit_script_message_reply_unref(m_reply);
        }
        [[nodiscard]] WebKitScriptMessageReply* get() const { return m_reply; }

    private:
        WebKitScriptMessageReply* m_reply;
    };

    struct PendingReply {
        std::uint64_t window_id;
        ScriptReply reply;
        GObjectRef<JSCContext> script_context;
    };

    // A call read from the page `page` of `caller`: a plugin command is checked against the window's
    // permissions and run here; anything else goes to the backend's command table.
    void handle_call(AppWindow& caller, CallerPage page, PageCall page_call, Reply reply);
    void close_main_window(AppWindow& window);
    // Ends the application once the calls the page `gone` sent have been handed on and the saves among them
    // carried out.
    void exit_after_saves(CallerPage gone);
    [[nodiscard]] AppWindow* window_with_id(std::uint64_t id) const;
    void answer_page(std::uint64_t reply_id, std::string page_text);
    // Gives the page of `caller` the piece it asked for of an answer kept for being long, or an error.
    void give_answer_piece(AppWindow const& caller, AnswerPieceRequest asked, WebKitScriptMessageReply* reply,
        JSCContext* script_context);
    void deliver_event(
        std::string const& event, std::string const& payload, std::optional<std::string> target);
    void remember_labels();
    void load_waiting_pages();
    // Runs `work` on the window labelled `label` on the main thread and waits a bounded time for its answer.
    std::expected<bool, WindowError> ask_window(std::string_view label, bool (*work)(AppWindow&));

    AppContext m_context;
    bool m_automated;
    GObjectRef<WebKitWebContext> m_web_context;
    std::vector<std::unique_ptr<AppWindow>> m_windows;
    std::uint64_t m_next_window_id = 1;
    // The first page has the shared web process to itself until its header answers: the windows made before
    // that (the hidden pet's) load their pages afterwards.
    std::vector<std::uint64_t> m_waiting_pages;
    bool m_first_frame_shown = false;
    GObjectRef<GCancellable> m_first_frame_wait = GObjectRef<GCancellable>::adopt(g_cancellable_new());
    std::map<std::uint64_t, PendingReply> m_pending_replies;
    std::uint64_t m_next_reply_id = 1;
    // Answers too long for one message, until their pages have taken them.
    AnswerPieces m_answer_pieces;
    // The updater's settings, checked when the setup step registered it.
    std::optional<UpdaterSettings> m_updater;
    std::filesystem::path m_executable;
    std::optional<std::filesystem::path> m_restart_into;
    int m_exit_status = 0;
    bool m_running = false;
    // Set once the main window is closing: the application ends when its page has left.
    bool m_main_closing = false;
    guint m_main_closing_limit = 0;

    // The labels of the open windows, for AppHandle callers on other threads.
    mutable std::mutex m_labels_mutex;
    std::set<std::string, std::less<>> m_labels;

    // The pending give-back of give_back_memory_after, or 0, and the script context it collects.
    guint m_give_back_source = 0;
    GObjectRef<JSCContext> m_give_back_context;

    // After the windows and replies: the calls still waiting in it are refused as it goes away.
    CallIntake m_intake;

    // Declared last: its workers finish, and stop answering, before the windows and replies go away.
    std::unique_ptr<Backend> m_backend;
};

} // namespace kestrow
