#include "shell/shell.h"

#include "app/page_gone.h"
#include "app/start_backend.h"
#include "core/dispatcher.h"
#include "core/page_answer.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "platform/idle_memory.h"
#include "platform/process_runner.h"
#include "shell/app_origin.h"
#include "shell/automation.h"
#include "shell/first_frame.h"
#include "shell/plugins/plugin_call.h"
#include "shell/relay_message.h"
#include "shell/script_heap.h"

#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <future>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace kestrow {

namespace {

    // How long a worker waits for the main thread to run a window operation: long enough for a busy frame,
    // short enough that a call made while the application ends does not hold up its exit.
    constexpr auto window_answer_wait = std::chrono::seconds(1);

    // The longest a closed main window's page gets to leave and have its last saves carried out before the
    // application ends all the same.
    constexpr guint main_page_leave_limit_ms = 2000;

    // A storage command asked after a page's last calls: the intake hands it on after the saves among them,
    // which are of its lane, and the storage lane runs it after them, so its answer comes once those are on
    // disk.
    constexpr std::string_view after_saves_question = R"({"cmd":"get_storage_stats","args":{}})";

    // The web view's storage was kept in the documents' folder before; it moves once to its own place, so the
    // pages keep what they stored. A move that fails leaves it behind, and the pages start from empty
    // storage.
    void move_earlier_web_storage(std::filesystem::path const& storage)
    {
        auto documents = app_data_dir();
        if (!documents)
            return;
        auto earlier = *documents / "webview";
        std::error_code error;
        if (std::filesystem::exists(storage, error) || !std::filesystem::is_directory(earlier, error))
            return;
        if (!create_private_dirs(storage.parent_path()))
            return;
        std::filesystem::rename(earlier, storage, error);
    }

    // The folders the web view keeps its storage and its cache in, made here (0700): the web view's sandbox
    // ends the whole app when one of them cannot be made, as when a file holds its name.
    std::expected<std::pair<std::filesystem::path, std::filesystem::path>, std::string> web_view_folders()
    {
        auto state = app_state_dir();
        if (!state)
            return std::unexpected(std::move(state.error()));
        auto cache = app_cache_dir();
        if (!cache)
            return std::unexpected(std::move(cache.error()));
        auto storage = *state / "webview";
        auto caches = *cache / "webview";
        move_earlier_web_storage(storage);
        for (auto const& folder : {storage, caches}) {
            if (auto made = create_private_dirs(folder); !made)
                return std::unexpected(folder.string() + ": " + made.error());
        }
        return std::pair {storage, caches};
    }

    // One web context for every window, so they share the origin's storage; its website data persists
    // between runs. Where its folders cannot be made, the pages' storage lasts as long as the app runs.
    GObjectRef<WebKitWebContext> make_web_context()
    {
        auto folders = web_view_folders();
        if (!folders) {
            g_warning("the web view's storage is kept in memory only: %s", folders.error().c_str());
            return GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_ephemeral());
        }
        auto const& [storage, caches] = *folders;
        auto manager = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
            "base-data-directory", storage.c_str(), "base-cache-directory", caches.c_str(), nullptr));
        return GObjectRef<WebKitWebContext>::adopt(
            webkit_web_context_new_with_website_data_manager(manager.get()));
    }

    // From bytes of a known length: a text of ASCII only (most terminal output) becomes an 8-bit string at
    // once, where a NUL-terminated one is first widened to UTF-16 and then narrowed again, twice its size in
    // fresh memory for every answer.
    void return_text(WebKitScriptMessageReply* reply, JSCContext* script_context, std::string const& text)
    {
        auto* bytes = g_bytes_new_static(text.data(), text.size());
        auto value = GObjectRef<JSCValue>::adopt(jsc_value_new_string_from_bytes(script_context, bytes));
        g_bytes_unref(bytes);
        webkit_script_message_reply_return_value(reply, value.get());
    }

    gboolean run_posted(gpointer work) noexcept
    {
        try {
            (*static_cast<std::function<void()>*>(work))();
        } catch (std::exception const& error) {
            g_warning("work posted to the main thread failed: %s", error.what());
        }
        return G_SOURCE_REMOVE;
    }

    void drop_posted(gpointer work) noexcept
    {
        std::unique_ptr<std::function<void()>>(static_cast<std::function<void()>*>(work));
    }

    void post_at(gint priority, std::function<void()> work)
    {
        auto posted = std::make_unique<std::function<void()>>(std::move(work));
        g_idle_add_full(priority, run_posted, posted.release(), drop_posted);
    }

} // namespace

Shell::Shell(AppContext context, std::filesystem::path executable)
    : m_context(std::move(context))
    , m_automated(std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr)
    , m_web_context(make_web_context())
    , m_executable(std::move(executable))
    , m_intake({
          .order_of =
              [this](std::string_view command, nlohmann::json const& args, ArgsKnown known) {
                  // Plugin commands run here in the order they came, as a lane of their own.
                  if (command.starts_with("plugin:"))
                      return CallOrder::in_lane("plugin");
                  return m_backend->order_of(command, args, known);
              },
          .hand_on =
              [this](std::uint64_t page, PageCall call, Reply reply) {
                  // A call of a page that went away still runs (the saves it sent as it went); one of a
                  // window that closed meanwhile runs nothing: its reply, refused as it goes, reaches no
                  // page.
                  if (auto* caller = window_with_id(AppWindow::window_id_of({page})))
                      handle_call(*caller, {page}, std::move(call), std::move(reply));
              },
          .post = [this](std::function<void()> work) { post_to_main_thread(std::move(work)); },
      })
{
    webkit_web_context_set_sandbox_enabled(m_web_context.get(), TRUE);
    register_app_origin(m_web_context.get(), *m_context.assets);
    if (m_automated)
        enable_automation(*this);

    auto icon = m_context.default_window_icon;
    if (icon.size() == std::size_t(default_window_icon_side * default_window_icon_side * 4)) {
        auto pixbuf = GObjectRef<GdkPixbuf>::adopt(
            gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, default_window_icon_side,
                default_window_icon_side, default_window_icon_side * 4, nullptr, nullptr));
        gtk_window_set_default_icon(pixbuf.get());
    }
}

Shell::~Shell()
{
    if (m_give_back_source)
        g_source_remove(m_give_back_source);
    if (m_main_closing_limit)
        g_source_remove(m_main_closing_limit);
    g_cancellable_cancel(m_first_frame_wait.get());
}

std::expected<int, std::string> Shell::run(SetupHook setup)
{
    if (auto main = create_window(m_context.main_window); !main)
        return std::unexpected(fmt::format("Failed to setup app: {}", main.error()));
    // While the web process launches: the page's first call can come only once the event loop runs.
    m_backend = start_backend(*this, {.pet_window = this, .update_host = this});
    if (auto done = setup(*this); !done)
        return std::unexpected(
            fmt::format("Failed to setup app: error encountered during setup hook: {}", done.error()));
    m_running = true;
    gtk_main();
    // The app ends with what it started: a command body waiting on a program (a fetch from a remote that does
    // not answer, an install) returns once that program's process group is stopped, so the lanes finish at
    // once when the backend goes, the page's last saves among what they finish.
    stop_all_processes();
    return m_exit_status;
}

std::expected<AppWindow*, std::string> Shell::create_window(WindowOptions const& options)
{
    if (find_window(options.label))
        return std::unexpected(fmt::format("a window with label `{}` already exists", options.label));
    // Every later window shares the first one's web process.
    auto* related = m_windows.empty() ? nullptr : m_windows.front()->view();
    m_windows.push_back(std::make_unique<AppWindow>(*this, options, m_next_window_id++, related));
    remember_labels();
    auto* window = m_windows.back().get();
    if (related && m_first_frame_shown)
        window->load_page();
    else if (related)
        m_waiting_pages.push_back(window->id());
    return window;
}

void Shell::page_loaded(AppWindow& window)
{
    if (m_first_frame_shown || &window != m_windows.front().get())
        return;
    after_first_answering_frame(window.view(), m_first_frame_wait.get(), [this] { load_waiting_pages(); });
}

void Shell::page_gone(AppWindow const& window, CallerPage gone)
{
    m_intake.page_gone(gone.id);
    m_answer_pieces.page_gone(window.id());
    kestrow::page_gone(*m_backend, gone);
    if (m_main_closing && window.label() == m_context.main_window.label)
        exit_after_saves(gone);
}

void Shell::load_waiting_pages()
{
    if (std::exchange(m_first_frame_shown, true))
        return;
    for (auto id : std::exchange(m_waiting_pages, {})) {
        for (auto const& window : m_windows) {
            if (window->id() == id)
                window->load_page();
        }
    }
}

AppWindow* Shell::find_window(std::string_view label) const
{
    for (auto const& window : m_windows) {
        if (window->label() == label)
            return window.get();
    }
    return nullptr;
}

AppWindow* Shell::window_with_id(std::uint64_t id) const
{
    for (auto const& window : m_windows) {
        if (window->id() == id)
            return window.get();
    }
    return nullptr;
}

std::vector<AppWindow*> Shell::windows() const
{
    std::vector<AppWindow*> all;
    for (auto const& window : m_windows)
        all.push_back(window.get());
    return all;
}

void Shell::close_window(AppWindow& window)
{
    if (window.label() == m_context.main_window.label)
        return close_main_window(window);
    page_gone(window, window.page());
    std::erase_if(m_windows, [&](auto const& open) { return open.get() == &window; });
    remember_labels();
}

// The main page copies every terminal's text as it leaves: the window goes at once, and its page is replaced
// by an empty one so that it leaves as on a reload, sending those saves before the empty page commits.
void Shell::close_main_window(AppWindow& window)
{
    if (std::exchange(m_main_closing, true))
        return;
    gtk_widget_hide(GTK_WIDGET(window.window()));
    if (!window.shows_app_page())
        return exit(0);
    m_main_closing_limit = g_timeout_add(
        main_page_leave_limit_ms,
        [](gpointer self) noexcept -> gboolean {
            auto& shell = *static_cast<Shell*>(self);
            shell.m_main_closing_limit = 0;
            shell.exit(0);
            return G_SOURCE_REMOVE;
        },
        this);
    window.leave_page();
}

void Shell::exit_after_saves(CallerPage gone)
{
    m_intake.receive(
        gone.id, after_saves_question, Reply([this](Answer) { post_to_main_thread([this] { exit(0); }); }));
}

void Shell::exit(int status)
{
    m_exit_status = status;
    if (std::exchange(m_running, false))
        gtk_main_quit();
}

void Shell::restart(std::filesystem::path const& executable)
{
    post_to_main_thread([this, executable] {
        m_restart_into = executable;
        exit(0);
    });
}

UpdaterSettings const* Shell::updater_settings() const
{
    // Set by the setup step before the event loop delivers the first call, never changed afterwards.
    return m_updater ? &*m_updater : nullptr;
}

void Shell::receive_message(AppWindow& caller, JSCValue* message, WebKitScriptMessageReply* script_reply)
{
    auto* script_context = jsc_value_get_context(message);
    if (auto const asked = AnswerPieceRequest::read(message))
        return give_answer_piece(caller, *asked, script_reply, script_context);
    auto reply = page_reply(caller, script_reply, script_context);
    auto read = RelayMessage::read(message);
    if (!read)
        return reply.reject("the bridge received a malformed call");
    auto text = read->text();
    give_back_memory_after(text.size(), script_context);
    if (auto const& piece = read->piece())
        return m_intake.receive_piece(caller.page().id, piece->call, text, piece->last, std::move(reply));
    m_intake.receive(caller.page().id, text, std::move(reply));
}

void Shell::handle_call(AppWindow& caller, CallerPage page, PageCall page_call, Reply reply)
{
    auto& command = page_call.command;
    if (!command.starts_with("plugin:")) {
        Call call {
            .command = std::move(command),
            .args = std::move(page_call.args),
            .window_label = caller.label(),
            .page = page,
            .reply = std::move(reply),
        };
        if (!m_backend->dispatch(call))
            call.reply.reject(unknown_command_error(call.command));
        return;
    }
    if (auto allowed = m_context.authority.check(command, caller.label()); !allowed)
        return reply.reject(allowed.error());
    auto run = find_plugin_command(command);
    if (!run)
        return reply.reject(fmt::format("not implemented yet: {}", command));
    auto const& args = page_call.plugin_args;
    PluginCall call {*this, caller, command, nlohmann::json(args), args, std::move(reply)};
    try {
        run(call);
    } catch (std::exception const& error) {
        if (!call.reply.answered())
            call.reply.reject(fmt::format("{} failed: {}", command, error.what()));
    }
}

Reply Shell::page_reply(AppWindow const& caller, WebKitScriptMessageReply* reply, JSCContext* script_context)
{
    auto id = m_next_reply_id++;
    m_pending_replies.emplace(
        id, PendingReply {caller.id(), ScriptReply(reply), GObjectRef<JSCContext>::share(script_context)});
    // Answers come from worker threads and are carried to the main thread, which answers the page; one given
    // on the main thread itself (a command answered in place) goes out at once. The page's text is made
    // where the answer was given, so that the main thread only hands it over.
    return Reply([this, id](Answer answer) {
        auto text = page_answer(answer);
        if (g_main_context_is_owner(g_main_context_default()))
            return answer_page(id, std::move(text));
        post_to_main_thread(
            [this, id, text = std::move(text)]() mutable { answer_page(id, std::move(text)); });
    });
}

void Shell::answer_page(std::uint64_t reply_id, std::string page_text)
{
    auto pending = m_pending_replies.extract(reply_id);
    if (pending.empty())
        return;
    auto const& [window_id, reply, script_context] = pending.mapped();
    if (!window_with_id(window_id))
        return;
    auto text = m_answer_pieces.keep_if_long(window_id, std::move(page_text));
    return_text(reply.get(), script_context.get(), text);
    give_back_memory_after(text.size(), script_context.get());
}

void Shell::give_answer_piece(AppWindow const& caller, AnswerPieceRequest asked,
    WebKitScriptMessageReply* reply, JSCContext* script_context)
{
    auto piece = m_answer_pieces.take(caller.id(), asked.answer, asked.piece);
    if (!piece)
        return webkit_script_message_reply_return_error_message(reply, piece.error().c_str());
    return_text(reply, script_context, piece->text);
    give_back_memory_after(piece->released, script_context);
}

void Shell::give_back_memory_after(std::size_t bytes, JSCContext* script_context)
{
    // Longer than the allocator keeps freed memory, so that there is something to give back.
    constexpr guint give_back_after_ms = 1000;
    if (bytes < (1u << 20))
        return;
    m_give_back_context = GObjectRef<JSCContext>::share(script_context);
    if (m_give_back_source)
        return;
    m_give_back_source = g_timeout_add_full(
        G_PRIORITY_LOW, give_back_after_ms,
        [](gpointer data) noexcept -> gboolean {
            auto& self = *static_cast<Shell*>(data);
            self.m_give_back_source = 0;
            if (auto context = std::exchange(self.m_give_back_context, {}))
                collect_script_garbage(context.get());
            give_back_idle_memory();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

std::expected<std::filesystem::path, std::string> Shell::data_dir() const
{
    return app_data_dir();
}

std::optional<std::filesystem::path> Shell::resource_dir() const
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return executable.parent_path();
}

bool Shell::has_window(std::string_view label) const
{
    std::lock_guard lock(m_labels_mutex);
    return m_labels.contains(label);
}

void Shell::emit(
    std::string_view event, nlohmann::ordered_json const& payload, std::optional<std::string_view> target)
{
    auto text = payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::optional<std::string> only = target ? std::optional<std::string>(*target) : std::nullopt;
    post_to_main_thread([this, event = std::string(event), text = std::move(text), only = std::move(only)] {
        deliver_event(event, text, only);
    });
}

void Shell::deliver_event(
    std::string const& event, std::string const& payload, std::optional<std::string> target)
{
    for (auto const& window : m_windows) {
        if (!target || window->label() == *target)
            window->deliver_event(event, payload);
    }
}

// Below the web view's own messages, input and drawing, which all run at higher priorities: while four
// terminals flood the window with answers, a click or a frame still goes first.
void Shell::post_to_main_thread(std::function<void()> work)
{
    post_at(G_PRIORITY_DEFAULT_IDLE, std::move(work));
}

std::expected<void, WindowError> Shell::configure_overlay(std::string_view label)
{
    auto done = ask_window(label, [](AppWindow& window) {
        window.make_overlay();
        return true;
    });
    if (!done)
        return std::unexpected(done.error());
    return {};
}

std::expected<bool, WindowError> Shell::is_cursor_inside(std::string_view label)
{
    return ask_window(label, [](AppWindow& window) { return window.cursor_inside(); });
}

std::expected<bool, WindowError> Shell::ask_window(std::string_view label, bool (*work)(AppWindow&))
{
    using Answer = std::expected<bool, WindowError>;
    // Shared with the posted work, which may run after this call has stopped waiting.
    auto answer = std::make_shared<std::promise<Answer>>();
    auto answered = answer->get_future();
    auto run = [this, label = std::string(label), work, answer] {
        auto* window = find_window(label);
        answer->set_value(window ? Answer(work(*window)) : std::unexpected(WindowError::Missing));
    };
    if (g_main_context_is_owner(g_main_context_default())) {
        run();
    } else {
        // Ahead of redraws and other posted work: the pet page asks every 40 ms and waits for the answer.
        post_at(G_PRIORITY_HIGH, std::move(run));
    }
    if (answered.wait_for(window_answer_wait) != std::future_status::ready)
        return std::unexpected(WindowError::NoAnswer);
    return answered.get();
}

void Shell::remember_labels()
{
    std::lock_guard lock(m_labels_mutex);
    m_labels.clear();
    for (auto const& window : m_windows)
        m_labels.insert(window->label());
}

} // namespace kestrow
