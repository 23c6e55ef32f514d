#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

namespace kestrow {

// Answers too long for one message to a page, kept until the page takes them a piece at a time: no single
// message holds the window's thread (or the page) for long, and other calls' answers go between the pieces.
//
// Pieces are cut on UTF-8 bytes, before the first byte of a character: the answer is kept as UTF-8 and each
// piece becomes a script string on its own, so every piece holds whole characters (a character of two UTF-16
// code units among them) and the pieces joined are the answer. Cutting on UTF-16 code units would need the
// whole answer converted first, the very work that holds the window.
class AnswerPieces {
public:
    // An answer of at most this many bytes goes in one message: a terminal's largest read, 2 MiB and the
    // letter before it, among them. Its script string is made as soon as the answer is there, while the page
    // may still be busy with the one before; the pieces of a kept answer are made only as the page asks for
    // each, so a page that was busy would wait for every one of them in turn.
    static constexpr std::size_t whole_size = (2u << 20) + 64;
    // A piece of a longer answer, which is kept, holds at most this many bytes.
    static constexpr std::size_t piece_size = 1 << 20;

    struct Piece {
        std::string text;
        // The length of the kept answer let go with this piece: its whole length on the last piece, else 0.
        std::size_t released;
    };

    // What goes to the page in window `window` as an answer: `envelope` itself up to whole_size; else
    // the envelope is kept and {"answer":HANDLE,"pieces":COUNT} goes, for the page to take pieces 0 to
    // COUNT - 1 in that order.
    std::string keep_if_long(std::uint64_t window, std::string envelope);

    // Piece `piece` of kept answer `answer` of the page in window `window`, when it is the next one; each
    // piece is given once, and after the last one the answer is no longer kept. The error says why none was
    // given.
    std::expected<Piece, std::string> take(std::uint64_t window, std::uint64_t answer, std::uint64_t piece);

    // The page in window `window` went away (another one loaded, or the window closed): its answers are
    // dropped.
    void page_gone(std::uint64_t window);

private:
    struct KeptAnswer {
        std::uint64_t window;
        std::string text;
        // Where each piece ends in the text.
        std::vector<std::size_t> ends;
        std::size_t next = 0;
    };

    // By handle.
    std::map<std::uint64_t, KeptAnswer> m_kept;
    std::uint64_t m_next_handle = 1;
};

} // namespace kestrow
