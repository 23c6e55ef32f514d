#include "core/call_intake.h"

#include <condition_variable>
#include <deque>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>

namespace kestrow {
namespace {

    using namespace std::chrono_literals;

    // A call's text: `command` (a "lane" command keeps order, any other does not) tagged `tag`, padded to
    // beyond the size read in place when `long_call`.
    std::string call_text(std::string_view command, std::string_view tag, bool long_call = false)
    {
        auto pad = std::string(long_call ? CallIntake::read_in_place_limit : 0, 'x');
        return fmt::format(R"({{"cmd":"{}","args":{{"tag":"{}","pad":"{}"}}}})", command, tag, pad);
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
        std::map<std::string, std::vector<Answer>> answers;
        // Last: it goes first, while what its thread posts to still exists.
        std::optional<CallIntake> intake {std::in_place,
            CallIntake::Handlers {
                .keeps_order = [](std::string_view command) { return command == "lane"; },
                .hand_on =
                    [this](std::uint64_t, PageCall call, Reply reply) {
                        handed.push_back(call.args["tag"].get<std::string>());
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

    TEST_F(IntakeFixture, CallsThatKeepOrderWaitBehindLongCallsAndOthersPass)
    {
        receive(call_text("lane", "long", true), "long");
        receive(call_text("lane", "after long"), "after long");
        receive(call_text("free", "free"), "free");
        // A call in pieces takes its place with its first piece; a call of another window waits too.
        auto pieced = call_text("lane", "pieced", true);
        auto half = pieced.size() / 2;
        piece(7, std::string_view(pieced).substr(0, half), false, "first piece");
        receive(call_text("lane", "other window"), "other window", 2);
        receive(call_text("free", "free too"), "free too");
        piece(7, std::string_view(pieced).substr(half), true, "pieced");
        EXPECT_EQ(handed, (std::vector<std::string> {"free", "free too"}));

        settle();
        EXPECT_EQ(handed,
            (std::vector<std::string> {"free", "free too", "long", "after long", "pieced", "other window"}));
        expect_answered_once({"long", "after long", "free", "free too", "pieced", "other window"}, ran);
        expect_answered_once({"first piece"}, "null");

        // With nothing waiting, a call that keeps order goes on at once.
        receive(call_text("lane", "alone"), "alone");
        EXPECT_EQ(handed.back(), "alone");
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
