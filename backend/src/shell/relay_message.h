#pragma once

#include "shell/glib_handles.h"

#include <cstdint>
#include <jsc/jsc.h>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrow {

// What the bridge's relay (page/relay.js) posts: a call's text, or a piece of a long call's text as
// {call: NUMBER, text: STRING, last: BOOLEAN}, CALL numbering the page's long calls.
class RelayMessage {
public:
    struct Piece {
        std::uint64_t call;
        bool last;
    };

    // Empty when `message` is neither.
    static std::optional<RelayMessage> read(JSCValue* message);

    // The text as UTF-8, which may hold NUL characters.
    [[nodiscard]] std::string_view text() const;
    [[nodiscard]] std::optional<Piece> const& piece() const { return m_piece; }

private:
    RelayMessage(GBytesPtr text, std::optional<Piece> piece) : m_text(std::move(text)), m_piece(piece) { }

    GBytesPtr m_text;
    std::optional<Piece> m_piece;
};

// What the relay posts to take piece PIECE of an answer the shell kept for being long, in place of a call:
// {answer: HANDLE, piece: PIECE}.
struct AnswerPieceRequest {
    std::uint64_t answer;
    std::uint64_t piece;

    // Empty when `message` is none.
    static std::optional<AnswerPieceRequest> read(JSCValue* message);
};

} // namespace kestrow
