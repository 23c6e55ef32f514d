#include "core/answer_pieces.h"

#include "base/text.h"

#include <fmt/format.h>
#include <utility>

namespace kestrow {

namespace {

    // Where each piece of `text` ends: at most `piece_size` bytes after the one before, moved back before a
    // character that would straddle the end. A text that is no UTF-8 there (more continuation bytes than a
    // character has) is cut at the full size.
    std::vector<std::size_t> piece_ends(std::string const& text, std::size_t piece_size)
    {
        std::vector<std::size_t> ends;
        for (std::size_t start = 0; start < text.size();) {
            auto end = start + utf8_cut(std::string_view(text).substr(start), piece_size);
            if (end < text.size() && continues_utf8_character(text[end]))
                end = std::min(start + piece_size, text.size());
            ends.push_back(end);
            start = end;
        }
        return ends;
    }

} // namespace

std::string AnswerPieces::keep_if_long(std::uint64_t window, std::string envelope)
{
    if (envelope.size() <= whole_size)
        return envelope;
    auto handle = m_next_handle++;
    auto ends = piece_ends(envelope, piece_size);
    auto marker = fmt::format(R"({{"answer":{},"pieces":{}}})", handle, ends.size());
    m_kept.emplace(handle, KeptAnswer {window, std::move(envelope), std::move(ends)});
    return marker;
}

std::expected<AnswerPieces::Piece, std::string> AnswerPieces::take(
    std::uint64_t window, std::uint64_t answer, std::uint64_t piece)
{
    auto found = m_kept.find(answer);
    if (found == m_kept.end() || found->second.window != window)
        return std::unexpected(
            fmt::format("answer {} is not kept: it was taken whole, or its page went away", answer));
    auto& kept = found->second;
    if (piece != kept.next)
        return std::unexpected(
            fmt::format("piece {} of answer {} is not the next one ({})", piece, answer, kept.next));
    auto start = kept.next == 0 ? 0 : kept.ends[kept.next - 1];
    auto end = kept.ends[kept.next++];
    Piece taken {kept.text.substr(start, end - start), 0};
    if (kept.next == kept.ends.size()) {
        taken.released = kept.text.size();
        m_kept.erase(found);
    }
    return taken;
}

void AnswerPieces::page_gone(std::uint64_t window)
{
    std::erase_if(m_kept, [window](auto const& kept) { return kept.second.window == window; });
}

} // namespace kestrow
