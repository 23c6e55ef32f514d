/*
 * Checks base64 in both directions against fixed pairs, then feeds the decoder malformed texts,
 * which it must refuse as a whole.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    std::string encode(std::string_view text)
    {
        return base64_encode({reinterpret_cast<unsigned char const*>(text.data()), text.size()});
    }

    TEST(Base64, EncodesAndDecodesEachPadding)
    {
        // Three bytes make four characters, so the four bytes of "foob" end in two padding signs.
        // The last row gives its length because its zero byte would end a plain literal.
        std::pair<std::string_view, std::string_view> const cases[] = {
            {"", ""},
            {"f", "Zg=="},
            {"fo", "Zm8="},
            {"foo", "Zm9v"},
            {"foob", "Zm9vYg=="},
            {std::string_view("\xff\x00\xfe", 3), "/wD+"},
        };
        for (auto const& [bytes, text] : cases) {
            EXPECT_EQ(encode(bytes), text);
            EXPECT_EQ(base64_decode(text), std::string(bytes));
        }
    }

    TEST(Base64, RefusesWhatIsNotStandardBase64)
    {
        // "Zh==" has the right shape, but h (33) sets a bit below the two that belong to the byte;
        // only "Zg==" encodes "f".
        for (std::string_view text : {"Zg=", "Zg", "Z===", "Zh==", "Zm9v!A==", "Zm-v", "Zg==Zg==", "=Zm9"})
            EXPECT_FALSE(base64_decode(text)) << text;
    }

} // namespace
} // namespace kestrow
