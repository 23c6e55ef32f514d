#include "core/call_intake.h"

#include <condition_variable>
#include <deque>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <ranges>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;

    // A call's text: `command` ("lane" keeps the order of the lane its "lane" argument names, any other
    // command keeps none) tagged `tag`, padded to beyond the size read in place when `long_call`.
    std::string call_text(
        std::string_view command, std::string_view tag, bool long_call = false, std::string_view lane = "a")
    {
        auto pad = std::string(long_call ? CallIntake::read_in_place_limit : 0, 'x');
        return fmt::format(
            R"({{"cmd":"{}","args":{{"lane":"{}","tag":"{}","pad":"{}"}}}})", command, lane, tag, pad);
    }

    // A long call of lane `lane` whose text names its lane only after its padding: the head cannot tell it.
    std::string late_lane_text(std::string_view tag, std::string_view lane = "a")
    {
        return fmt::format(R"({{"cmd":"lane","args":{{"pad":"{}","lane":"{}","tag":"{}"}}}})",
            std::string(CallIntake::read_in_place_limit, 'x'), lane, tag);
    }

    CallOrder order_of(std::string_view command, nlohmann::json const& args, ArgsKnown known)
    {
        if (command != "lane")
            return CallOrder::free();
        auto lane = args.find("lane");
        if (lane == args.end())
            return known == ArgsKnown::Head ? CallOrder::unknown() : CallOrder::in_lane("");
        return CallOrder::in_lane(lane->get<std::string>());
    }

    // An intake on this thread: what its intake thread posts runs when `settle` is called, the calls it hands
    // on are answered "ran" at once, and every answer is kept by the tag of its reply.
    class IntakeFixture : public ::testing::Test {
    protected:
        Reply reply(std::string tag)
        {
            return Reply([this, tag](Answer answer) { answers[tag].push_back(std::move(answer)); });
        }

        // Runs what the intake thread posts until nothing is being read any more.
        void settle()
        {
            std::unique_lock lock(m_mutex);
            while (m_reading > 0) {
                ASSERT_TRUE(m_posted_ready.wait_for(lock, 10s, [this] { return !m_posted.empty(); }));
                auto work = std::move(m_posted.front());
                m_posted.pop_front();
                --m_reading;
                lock.unlock();
                work();
                lock.lock();
            }
        }

        // Each of `tags` was answered exactly once, with `answer`.
        void expect_answered_once(std::vector<std::string> const& tags, Answer const& answer)
        {
            for (auto const& tag : tags) {
                ASSERT_EQ(answers[tag].size(), 1u) << tag;
                EXPECT_EQ(answers[tag][0], answer) << tag;
            }
        }

        void receive(std::string_view text, std::string tag, std::uint64_t window = 1)
        {
            count_read(text.size());
            intake->receive(window, text, reply(std::move(tag)));
        }

        void piece(
            std::uint64_t call, std::string_view text, bool last, std::string tag, std::uint64_t window = 1)
        {
            if (last)
                count_read(m_arriving[{window, call}] + text.size());
            m_arriving[{window, call}] = last ? 0 : m_arriving[{window, call}] + text.size();
            intake->receive_piece(window, call, text, last, reply(std::move(tag)));
        }

        void page_gone(std::uint64_t window)
        {
            for (auto& [key, size] : m_arriving) {
                if (key.first == window)
                    size = 0;
            }
            intake->page_gone(window);
        }

        void count_read(std::size_t size)
        {
            std::lock_guard lock(m_mutex);
            if (size > CallIntake::read_in_place_limit)
                ++m_reading;
        }

        std::mutex m_mutex;
        std::condition_variable m_posted_ready;
        std::deque<std::function<void()>> m_posted;
        int m_reading = 0;
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> m_arriving;
        // The tags of the calls handed on, in order.
        std::vector<std::string> handed;
        // Called with the tag of each call handed on, as it is.
        std::function<void(std::string const&)> on_hand_on;

        // The calls among `tags` that were handed on, in the order they were.
        std::vector<std::string> handed_of(std::vector<std::string> const& tags) const
        {
            std::vector<std::string> of;
            for (auto const& tag : handed) {
                if (std::ranges::find(tags, tag) != tags.end())
                    of.push_back(tag);
            }
            return of;
        }
        std::map<std::string, std::vector<Answer>> answers;
        // Last: it goes first, while what its thread posts to still exists.
        std::optional<CallIntake> intake {std::in_place,
            CallIntake::Handlers {
                .order_of = order_of,
                .hand_on =
                    [this](std::uint64_t, PageCall call, Reply reply) {
                        handed.push_back(call.args["tag"].get<std::string>());
                        if (on_hand_on)
                            on_hand_on(handed.back());
                        reply.resolve_text("ran");
                    },
                .post =
                    [this](std::function<void()> work) {
                        std::lock_guard lock(m_mutex);
                        m_posted.push_back(std::move(work));
                        m_posted_ready.notify_one();
                    },
            }};
    };

    Answer const ran = "\"ran\"";

    TEST_F(IntakeFixture, ACallWaitsOnlyBehindTheLongCallsOfItsOwnLane)
    {
        receive(call_text("lane", "long", true), "long");
        receive(call_text("lane", "after long"), "after long");
        receive(call_text("lane", "other lane", false, "b"), "other lane");
        receive(call_text("free", "free"), "free");
        // A call in pieces takes its place with its first piece; a call of another window waits too.
        auto pieced = call_text("lane", "pieced", true, "b");
        auto half = pieced.size() / 2;
        piece(7, std::string_view(pieced).substr(0, half), false, "first piece");
        receive(call_text("lane", "other window", false, "b"), "other window", 2);
        receive(call_text("lane", "a again"), "a again");
        receive(call_text("free", "free too"), "free too");
        piece(7, std::string_view(pieced).substr(half), true, "pieced");
        EXPECT_EQ(handed, (std::vector<std::string> {"other lane", "free", "free too"}));

        // The two long calls are read side by side, so the lanes' calls may come in either order; within a
        // lane they come as sent.
        settle();
        EXPECT_EQ(handed_of({"long", "after long", "a again"}),
            (std::vector<std::string> {"long", "after long", "a again"}));
        EXPECT_EQ(handed_of({"other lane", "pieced", "other window"}),
            (std::vector<std::string> {"other lane", "pieced", "other window"}));
        expect_answered_once(
            {"long", "after long", "other lane", "free", "pieced", "other window", "a again", "free too"},
            ran);
        expect_answered_once({"first piece"}, "null");

        // With nothing waiting, a call that keeps order goes on at once.
        receive(call_text("lane", "alone"), "alone");
        EXPECT_EQ(handed.back(), "alone");
    }

    TEST_F(IntakeFixture, ALongCallWhoseHeadNamesNoLaneHoldsItsPlaceAmongEveryLane)
    {
        receive(call_text("lane", "long of a", true), "long of a");
        receive(late_lane_text("late lane", "b"), "late lane");
        receive(call_text("lane", "of b"), "of b", 2);
        receive(call_text("lane", "of c", false, "c"), "of c");
        receive(call_text("free", "free"), "free");
        EXPECT_EQ(handed, (std::vector<std::string> {"free"}));

        settle();
        EXPECT_EQ(handed, (std::vector<std::string> {"free", "long of a", "late lane", "of b", "of c"}));
        expect_answered_once({"long of a", "late lane", "of b", "of c", "free"}, ran);
    }

    TEST_F(IntakeFixture, ALongCallWhoseTextMovesItToAnotherLaneIsRefused)
    {
        // The head names lane "a"; the key given again after the padding names "b", as the whole text is
        // read.
        auto moved
            = fmt::format(R"({{"cmd":"lane","args":{{"lane":"a","tag":"moved","pad":"{}","lane":"b"}}}})",
                std::string(CallIntake::read_in_place_limit, 'x'));
        receive(moved, "moved");
        receive(call_text("lane", "of b", false, "b"), "of b");
        receive(call_text("lane", "of a"), "of a");
        EXPECT_EQ(handed, (std::vector<std::string> {"of b"}));

        settle();
        expect_answered_once({"moved"}, std::unexpected(CallIntake::moved_lane_error));
        EXPECT_EQ(handed, (std::vector<std::string> {"of b", "of a"}));
    }

    TEST_F(IntakeFixture, ACallThatArrivesWhileOthersAreHandedOnWaitsForThem)
    {
        // The first call handed on sends another of its lane, as a command run on the receiving thread may.
        on_hand_on = [this](std::string const& tag) {
            if (tag == "long")
                receive(call_text("lane", "sent meanwhile"), "sent meanwhile");
        };
        receive(call_text("lane", "long", true), "long");
        receive(call_text("lane", "waiting"), "waiting");

        settle();
        EXPECT_EQ(handed, (std::vector<std::string> {"long", "waiting", "sent meanwhile"}));
    }

    TEST_F(IntakeFixture, ARefusedCallIsAnsweredOnceAndHoldsNothingUp)
    {
        receive(call_text("lane", "long", true), "long");
        // Refused at once, though a call is still being read.
        receive("{\"args\":{}}", "no command");
        receive(std::string(CallIntake::read_in_place_limit + 1, '{'), "too deep");
        receive("{\"cmd\":\"lane\"," + std::string(CallIntake::read_in_place_limit, ' '), "cut short");
        receive(call_text("lane", "after"), "after");
        expect_answered_once({"no command"}, std::unexpected("the request needs a \"cmd\" string"));

        settle();
        expect_answered_once({"too deep"}, std::unexpected("the request nests deeper than 64 levels"));
        expect_answered_once({"cut short"}, std::unexpected("the request is not valid JSON"));
        expect_answered_once({"long", "after"}, ran);
        EXPECT_EQ(handed, (std::vector<std::string> {"long", "after"}));
    }

    TEST_F(IntakeFixture, ACallWhosePageWentAwayIsDroppedWithoutHoldingUpOthers)
    {
        auto dropped = call_text("lane", "dropped", true);
        piece(1, std::string_view(dropped).substr(0, 100), false, "dropped piece");
        piece(1, call_text("lane", "other window's", true), true, "other window's", 2);
        receive(call_text("lane", "behind"), "behind", 2);
        page_gone(1);
        // The next page numbers its calls afresh: its call 1 is not the dropped one's rest.
        auto next = call_text("lane", "next page's", true);
        piece(1, std::string_view(next).substr(0, 100), false, "next page's piece");
        piece(1, std::string_view(next).substr(100), true, "next page's");

        settle();
        EXPECT_EQ(handed, (std::vector<std::string> {"other window's", "behind", "next page's"}));
        expect_answered_once({"other window's", "behind", "next page's"}, ran);
        expect_answered_once({"dropped piece", "next page's piece"}, "null");
    }

    TEST_F(IntakeFixture, CallsStillWaitingAreRefusedOnceWhenTheIntakeGoesAway)
    {
        auto pieced = call_text("lane", "arriving", true);
        piece(1, std::string_view(pieced).substr(0, 100), false, "piece");
        receive(call_text("lane", "waiting"), "waiting");
        intake.reset();
        EXPECT_TRUE(handed.empty());
        expect_answered_once({"piece"}, "null");
        expect_answered_once({"waiting"}, std::unexpected("the command ended without an answer"));
    }

} // namespace
} // namespace kestrow
