#pragma once

#include <cstdint>
#include <string>

namespace kestrow {

// Which of a call's arguments are known when its place in the order is taken: all of them, or only those at
// the head of a long call whose text is still arriving or being read.
enum class ArgsKnown : std::uint8_t {
    All,
    Head,
};

// Where a call takes its place among the calls still arriving or waiting to go on. A free call keeps no order
// and waits for nothing. A call of a lane waits only behind the earlier calls of that lane. A call whose lane
// cannot be told yet (the argument that names it comes later in its text) waits behind every earlier call
// that keeps order, and every later one waits behind it.
struct CallOrder {
    enum class Kind : std::uint8_t {
        Free,
        Lane,
        Unknown,
    };

    Kind kind = Kind::Free;
    std::string lane;

    static CallOrder free() { return {}; }
    static CallOrder in_lane(std::string lane) { return {Kind::Lane, std::move(lane)}; }
    static CallOrder unknown() { return {Kind::Unknown, {}}; }

    bool operator==(CallOrder const&) const = default;
};

} // namespace kestrow
