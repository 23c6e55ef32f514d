#pragma once

#include <expected>
#include <gtest/gtest.h>
#include <string>

namespace kestrow::testing {

// An answer as readable text, so a table of cases can compare outcomes and show both sides when they differ.
template<class T>
std::string outcome(std::expected<T, std::string> const& answer)
{
    if (!answer)
        return "error: " + answer.error();
    if constexpr (std::is_void_v<T>)
        return "ok";
    else if constexpr (std::is_same_v<T, std::string>)
        return "ok: " + *answer;
    else
        return "ok: " + ::testing::PrintToString(*answer);
}

} // namespace kestrow::testing
