#pragma once

#include "base/json_text.h"
#include "core/app_handle.h"
#include "core/arguments.h"
#include "core/call.h"
#include "core/command_table.h"
#include "core/managed_states.h"

#include <expected>
#include <fmt/format.h>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

// The adapters between a call and a command's body. A body is a plain function: the handles first
// (`AppHandle&`, then a managed state by reference), then its keyed arguments by value, among which a
// `CallerPage` reads no key: it is the page the call came from. It returns its answer, or
// std::expected<answer, std::string> when it can fail. `command<&body>(...)` derives the handles and the
// argument kinds from the body's parameter types, so the table cannot disagree with the body it calls.

namespace kestrow {

namespace adapter_detail {

    template<class F>
    struct FunctionTraits;

    template<class R, class... A>
    struct FunctionTraits<R (*)(A...)> {
        using Params = std::tuple<A...>;
    };

    template<class R, class... A>
    struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {
    };

    template<class P>
    constexpr bool is_app = std::is_same_v<P, AppHandle&>;

    template<class P>
    constexpr bool is_state = std::is_lvalue_reference_v<P> && !is_app<P>;

    template<class P>
    constexpr bool is_caller = std::is_same_v<P, CallerPage>;

    template<class P>
    constexpr bool is_keyed = !std::is_reference_v<P>;

    // What holds a parameter between reading it and calling the body.
    template<class P>
    using Slot = std::conditional_t<std::is_reference_v<P>, std::remove_reference_t<P>*, std::optional<P>>;

    template<class P>
    bool fill(Slot<P>& slot, CommandEntry const& entry, CommandContext const& context, Call& call,
        std::size_t& key, std::string& error)
    {
        if constexpr (is_app<P>) {
            slot = &context.app;
            return true;
        } else if constexpr (is_state<P>) {
            slot = context.states.find<std::remove_reference_t<P>>();
            if (!slot)
                error = fmt::format("state not managed for field `state` on command `{}`", entry.name);
            return slot != nullptr;
        } else if constexpr (is_caller<P>) {
            slot = call.page;
            return true;
        } else {
            auto const& spec = entry.arg_list[key++];
            auto value = ArgTraits<P>::read(find_argument(call.args, spec.key));
            if (!value) {
                error = argument_error(entry.name, spec.key, value.error());
                return false;
            }
            slot = std::move(*value);
            return true;
        }
    }

    template<class P>
    P take(Slot<P>& slot)
    {
        if constexpr (std::is_reference_v<P>)
            return *slot;
        else
            return std::move(*slot);
    }

    template<class T>
    struct IsExpected : std::false_type {
    };
    template<class T>
    struct IsExpected<std::expected<T, std::string>> : std::true_type {
    };

    template<class T>
    struct IsOptional : std::false_type {
    };
    template<class T>
    struct IsOptional<std::optional<T>> : std::true_type {
    };

    template<class T>
    struct IsVector : std::false_type {
    };
    template<class T>
    struct IsVector<std::vector<T>> : std::true_type {
    };

    // A record that writes its JSON text itself (`void write_json(std::string&, T const&)` beside its type),
    // byte for byte what its to_json gives, so a large answer is not built as a JSON value first.
    template<class T>
    concept WritesJson = requires(std::string& out, T const& value)
    {
        write_json(out, value);
    };

    template<class T>
    constexpr bool writes_json_answer = WritesJson<T>;
    template<class T>
    constexpr bool writes_json_answer<std::vector<T>> = WritesJson<T>;

    template<class T>
    void write_answer(std::string& out, T const& value)
    {
        if constexpr (IsVector<T>::value) {
            append_json_array(out, value, [](std::string& text, auto const& item) { write_json(text, item); });
        } else {
            write_json(out, value);
        }
    }

    template<class T>
    nlohmann::ordered_json to_answer(T const& value)
    {
        if constexpr (IsOptional<T>::value) {
            return value ? to_answer(*value) : nlohmann::ordered_json(nullptr);
        } else if constexpr (IsVector<T>::value) {
            auto array = nlohmann::ordered_json::array();
            for (auto const& item : value)
                array.push_back(to_answer(item));
            return array;
        } else {
            return nlohmann::ordered_json(value);
        }
    }

    template<class T>
    void resolve(Reply& reply, T const& value)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            reply.resolve_text(value);
        } else if constexpr (writes_json_answer<T>) {
            std::string json;
            write_answer(json, value);
            reply.resolve_json(std::move(json));
        } else {
            reply.resolve(to_answer(value));
        }
    }

    template<class R>
    void answer(Reply& reply, R&& result)
    {
        using T = std::remove_cvref_t<R>;
        if constexpr (IsExpected<T>::value) {
            if (!result)
                return reply.reject(std::move(result.error()));
            if constexpr (std::is_void_v<typename T::value_type>)
                reply.resolve(nullptr);
            else
                resolve(reply, *result);
        } else {
            resolve(reply, result);
        }
    }

    template<auto Body>
    void run_body(CommandEntry const& entry, CommandContext const& context, Call& call)
    {
        using Params = typename FunctionTraits<decltype(Body)>::Params;
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            std::tuple<Slot<std::tuple_element_t<I, Params>>...> slots;
            std::string error;
            [[maybe_unused]] std::size_t key = 0; // a body without parameters reads no key
            // Left to right, stopping at the first argument that fails: only that one is reported.
            bool read
                = (fill<std::tuple_element_t<I, Params>>(std::get<I>(slots), entry, context, call, key, error)
                    && ...);
            if (!read)
                return call.reply.reject(std::move(error));
            if constexpr (std::is_void_v<decltype(Body(
                              take<std::tuple_element_t<I, Params>>(std::get<I>(slots))...))>) {
                Body(take<std::tuple_element_t<I, Params>>(std::get<I>(slots))...);
                call.reply.resolve(nullptr);
            } else {
                answer(call.reply, Body(take<std::tuple_element_t<I, Params>>(std::get<I>(slots))...));
            }
        }
        (std::make_index_sequence<std::tuple_size_v<Params>> {});
    }

} // namespace adapter_detail

// Reads every keyed argument of `entry` from `args` the way its adapter does, in order, and gives the error
// the first one that is refused rejects the call with.
ArgResult check_arguments(CommandEntry const& entry, nlohmann::json const& args);

// The table entry of a built command.
template<auto Body>
constexpr CommandEntry command(
    std::string_view name, RunMode mode, LanePolicy lane, std::initializer_list<std::string_view> keys = {})
{
    using Params = typename adapter_detail::FunctionTraits<decltype(Body)>::Params;
    CommandEntry entry {.name = name, .mode = mode, .lane = lane, .adapter = &adapter_detail::run_body<Body>};
    auto key = keys.begin();
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        [[maybe_unused]] auto add = [&]<class P>() { // a body without parameters adds nothing
            using namespace adapter_detail;
            if constexpr (is_app<P>)
                entry.handle_list[entry.handle_count++] = Handle::App;
            else if constexpr (is_state<P>)
                entry.handle_list[entry.handle_count++] = Handle::State;
            else if constexpr (!is_caller<P>)
                entry.arg_list[entry.arg_count++] = {*key++, ArgTraits<P>::kind};
        };
        (add.template operator()<std::tuple_element_t<I, Params>>(), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Params>> {});
    if (entry.arg_count != keys.size())
        throw "every keyed argument of a body needs exactly one key";
    return entry;
}

} // namespace kestrow
