#include "import/JetText.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char* name;
    QByteArray bytes;
    QString text;
};

class JetTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(JetTextTest, DecodesTheFieldsBytes)
{
    EXPECT_EQ(JetText::decode(GetParam().bytes), GetParam().text);
}

// 𠀀 (U+20000) is D840 DC00 in UTF-16; 😀 (U+1F600) is D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetTextTest,
    ::testing::Values(
        TextCase{"Empty", QByteArray(), QString()},
        TextCase{"PlainUtf16", QByteArray("\x29\x59\xAF\x6D", 4), QStringLiteral("天涯")},
        TextCase{"SurrogatePairsSurvive", QByteArray("\x40\xD8\x00\xDC\x3D\xD8\x00\xDE", 8),
                 QStringLiteral("𠀀😀")},
        TextCase{"CompressedLatin", QByteArray("\xFF\xFE" "abc", 5), QStringLiteral("abc")},
        TextCase{"CompressedSwitchesToTwoBytes",
                 QByteArray("\xFF\xFE" "ab\x00\x29\x59\x00" "c", 9), QStringLiteral("ab天c")},
        TextCase{"CompressedEndingInTwoBytes", QByteArray("\xFF\xFE" "a\x00\x29\x59", 6),
                 QStringLiteral("a天")},
        TextCase{"HalfACharacterAtTheEndIsDropped", QByteArray("\x29\x59\x36", 3), QStringLiteral("天")},
        TextCase{"IdeographicSpace", QByteArray("\x00\x30", 2), QStringLiteral("\u3000")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
