/*
 * Checks how answers too long for one reply are handed over in pieces. keep_if_long returns a
 * short answer unchanged; a longer one it keeps for the window and returns a small JSON marker
 * with the answer's number and its count of pieces. The caller then takes the pieces by window,
 * answer and index, strictly in order, until the last one lets the answer go. The helpers read the
 * marker and walk through this sequence, and the tests cover the size limit, the cuts, refused
 * requests and a page that goes away.
 */
#include "core/answer_pieces.h"

#include "base/text.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace kestrow {
namespace {

    constexpr auto piece_size = AnswerPieces::piece_size;
    constexpr auto whole_size = AnswerPieces::whole_size;

    // What a reply says when the answer itself was kept: the number to ask for and how many pieces
    // there are.
    struct Marker {
        std::uint64_t answer;
        std::uint64_t pieces;
    };

    Marker read_marker(std::string const& reply)
    {
        std::smatch match;
        // The whole reply has to be the marker. Only its first 80 characters are shown on failure,
        // since a reply that is not a marker may be megabytes long.
        if (!std::regex_match(reply, match, std::regex(R"(\{"answer":(\d+),"pieces":(\d+)\})")))
            ADD_FAILURE() << "no marker: " << reply.substr(0, 80);
        return {std::stoull(match[1]), std::stoull(match[2])};
    }

    // Takes every piece of the answer `marker` names, in order, checking that only the last lets it go.
    std::vector<std::string> take_all(AnswerPieces& kept, std::uint64_t window, Marker marker)
    {
        std::vector<std::string> pieces;
        for (std::uint64_t index = 0; index < marker.pieces; ++index) {
            auto piece = kept.take(window, marker.answer, index);
            if (!piece) {
                ADD_FAILURE() << piece.error();
                // Returns the pieces taken so far, so the caller's own checks fail as well and no
                // further piece is asked for.
                break;
            }
            // released stays 0 until the last piece. With three pieces, only index 2 may report a
            // size.
            EXPECT_EQ(piece->released > 0, index + 1 == marker.pieces) << index;
            pieces.push_back(std::move(piece->text));
        }
        return pieces;
    }

    std::string repeat(std::string_view text, std::size_t times)
    {
        std::string repeated;
        for (std::size_t i = 0; i < times; ++i)
            repeated += text;
        return repeated;
    }

    // A terminal's full read, 2 MiB and a letter, goes whole; a byte more than whole_size does not.
    TEST(AnswerPieces, AnAnswerOfAFullTerminalReadGoesAsItIsAndALongerOneIsKept)
    {
        AnswerPieces kept;
        // One byte more than 2 MiB, which has to fit within whole_size.
        auto read = "T" + std::string(2u << 20, 'x');
        EXPECT_EQ(kept.keep_if_long(1, read), read);
        auto longest = std::string(whole_size, 'x');
        EXPECT_EQ(kept.keep_if_long(1, longest), longest);
        auto marker = read_marker(kept.keep_if_long(1, longest + "x"));
        // One ASCII byte over the limit needs three pieces, so whole_size is at least twice
        // piece_size. Changing either constant can change this count.
        EXPECT_EQ(marker.pieces, 3u);
    }

    // Each long text is cut into pieces of whole characters, as long as they can be, that join into it.
    TEST(AnswerPieces, LongAnswersArePiecesOfWholeCharactersThatJoinIntoThem)
    {
        struct Case {
            char const* what;
            std::string text;
            // The length of the first piece.
            std::size_t first;
        };
        // Long enough to be kept.
        auto ascii_before = [](std::size_t short_by, std::string_view then) {
            // Puts the first of the repeated characters short_by bytes before the cut. With 1 and
            // a four-byte character, one byte would fall inside the piece, so the piece has to end
            // at piece_size - 1. The run of b at the end makes the text longer than whole_size.
            return std::string(piece_size - short_by, 'a') + repeat(then, 1000)
                + std::string(whole_size, 'b');
        };
        // The last case repeats ten bytes (4 + 1 + 2 + 3), which comes to about 1.25 times
        // whole_size. Its expected first length depends on where piece_size falls within those ten
        // bytes, so it has to be worked out again if that constant changes.
        Case const cases[] = {
            {"ASCII", std::string(whole_size + 5, 'a'), piece_size},
            {"a character that ends where the piece does", ascii_before(4, "😀"), piece_size},
            {"four bytes, one in the piece", ascii_before(1, "😀"), piece_size - 1},
            {"four bytes, two in the piece", ascii_before(2, "😀"), piece_size - 2},
            {"four bytes, three in the piece", ascii_before(3, "😀"), piece_size - 3},
            {"two bytes across", ascii_before(1, "é"), piece_size - 1},
            {"three bytes across", ascii_before(2, "€"), piece_size - 2},
            {"characters of every length throughout", repeat("😀xé€", whole_size / 8), piece_size - 1},
        };
        for (auto const& [what, text, first] : cases) {
            SCOPED_TRACE(what);
            AnswerPieces kept;
            auto pieces = take_all(kept, 1, read_marker(kept.keep_if_long(1, text)));
            // Has to stop the case here: the next line reads the first piece.
            ASSERT_GE(pieces.size(), 2u);
            EXPECT_EQ(pieces[0].size(), first);
            std::string joined;
            for (auto const& piece : pieces) {
                EXPECT_LE(piece.size(), piece_size);
                // A piece that began with a continuation byte would mean the cut before it had
                // split a character.
                EXPECT_FALSE(continues_utf8_character(piece.front()));
                joined += piece;
            }
            // Compared as a plain condition so that a failure does not print both texts, which are
            // longer than whole_size.
            EXPECT_TRUE(joined == text);
        }
    }

    TEST(AnswerPieces, APieceNotKeptIsRefusedAndKeptPiecesStayTakable)
    {
        AnswerPieces kept;
        auto text = std::string(3 * piece_size, 'a');
        auto marker = read_marker(kept.keep_if_long(1, text));
        ASSERT_EQ(marker.pieces, 3u);
        // From here on piece 1 is the next one, which the refusals below count on.
        ASSERT_TRUE(kept.take(1, marker.answer, 0));

        struct Case {
            char const* what;
            std::uint64_t window;
            std::uint64_t answer;
            std::uint64_t piece;
            char const* error;
        };
        // The messages hold fixed numbers: the first answer kept by a new object is 1, so 2 is
        // unknown. Another window's request gets the same message as an unknown answer, even
        // though it asks for the piece that is next.
        Case const refused[] = {
            {"an unknown answer", 1, marker.answer + 1, 0,
                "answer 2 is not kept: it was taken whole, or its page went away"},
            {"another window's answer", 2, marker.answer, 1,
                "answer 1 is not kept: it was taken whole, or its page went away"},
            {"a piece given already", 1, marker.answer, 0, "piece 0 of answer 1 is not the next one (1)"},
            {"a piece after the next", 1, marker.answer, 2, "piece 2 of answer 1 is not the next one (1)"},
            {"a piece beyond the last", 1, marker.answer, 3, "piece 3 of answer 1 is not the next one (1)"},
        };
        for (auto const& [what, window, answer, piece, error] : refused) {
            auto taken = kept.take(window, answer, piece);
            ASSERT_FALSE(taken) << what;
            EXPECT_EQ(taken.error(), error) << what;
        }

        // Still works after five refusals, so a refused request neither moves the position nor
        // drops the answer.
        ASSERT_TRUE(kept.take(1, marker.answer, 1));
        auto last = kept.take(1, marker.answer, 2);
        ASSERT_TRUE(last);
        // The size let go is that of the whole answer, not of the last piece.
        EXPECT_EQ(last->released, text.size());
        EXPECT_FALSE(kept.take(1, marker.answer, 3)) << "taken whole, the answer is no longer kept";
    }

    TEST(AnswerPieces, AnAnswerGoesWithItsPageAndOtherPagesKeepTheirs)
    {
        AnswerPieces kept;
        auto text = std::string(3 * piece_size, 'a');
        auto gone = read_marker(kept.keep_if_long(1, text));
        auto staying = read_marker(kept.keep_if_long(2, text));
        // Numbers are not reused between windows, so one number cannot mean two kept answers.
        ASSERT_NE(gone.answer, staying.answer);
        // Takes one piece first, so that the page goes away in the middle of an answer.
        ASSERT_TRUE(kept.take(1, gone.answer, 0));

        kept.page_gone(1);
        // Piece 1 would have been the next one, so the refusal comes from the page being gone and
        // not from the order.
        EXPECT_FALSE(kept.take(1, gone.answer, 1));
        EXPECT_EQ(take_all(kept, 2, staying).size(), 3u);
    }

} // namespace
} // namespace kestrow
