/*
 * Runs a table of post header lines through two forms of one rule, the C++ function
 * AuthorName::fromHeader and the SQL expression from AuthorFunction::sqlExpression, and holds both
 * to the same expected author. A row of the table becomes a test of its own, and its SQL runs in
 * the library that the fixture opens. Having no author and having an empty name are different
 * results, so both forms are checked for null before any text is compared.
 */
#include "LibraryFixture.h"

#include "forum/AuthorName.h"
#include "store/AuthorFunction.h"

namespace {

struct Case
{
    const char* name;
    const char* header;
    const char* author; // nullptr: no author
};

// The name lies between the first full-width colon and the date label, with the blanks at both
// ends cut off. The reply label is looked for before the post label, so a header with both keeps
// the post label inside the name. A label with nothing usable before it gives an empty name, while
// a header without either label gives none.
const Case kCases[] = {
    {"reply", "作者：网友甲  回复日期：2011-05-01 10:00:00", "网友甲"},
    {"first post", "作者：楼主乙 发表日期：2011-05-01", "楼主乙"},
    {"reply wins over post date", "作者：丙 发表日期：x 回复日期：y", "丙 发表日期：x"},
    // The forum's own form: an ideographic space before the date label.
    {"ideographic space", "作者：网友乙\u3000回复日期：2011-02-02 01:07:14", "网友乙"},
    {"ideographic space on the first post",
     "作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：12\u3000回复：3", "楼主甲"},
    {"space and ideographic space", "作者：网友乙 \u3000 回复日期：2011", "网友乙"},
    {"no-break space", "作者：\u00A0网友乙\u00A0回复日期：2011", "网友乙"},
    {"markup breaks the line", "作者：网友乙\r\n\t  回复日期：2011", "网友乙"},
    {"inner spaces stay", "作者：\u3000Net Friend\u3000乙 回复日期：2011", "Net Friend\u3000乙"},
    {"leading blanks of the line", " \u3000作者：网友甲 回复日期：2011", "网友甲"},
    {"other spaces are part of the name", "作者：\u2003网友\u2003回复日期：2011", "\u2003网友\u2003"},
    {"no colon takes the whole prefix", "网友丁 回复日期 2011", "网友丁"},
    {"neither marker", "作者：某人 2011-05-01", nullptr},
    {"marker at the start", "回复日期：2011 作者：x", ""},
    {"colon after the marker", "网友 回复日期 作者：x", ""},
    {"only blanks", "作者：\u3000 回复日期：2011", ""},
    {"non-BMP letters", "作者：𠀀𝄞名 回复日期：2011", "𠀀𝄞名"},
    {"non-BMP before the colon", "𠀀作者：名字 回复日期：1", "名字"},
    {"empty", "", nullptr},
    {"ascii colon is no separator", "author: x 回复日期 1", "author: x"},
};

// LibraryFixture already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class AuthorNameTest : public LibraryFixture, public ::testing::WithParamInterface<Case>
{
};

TEST_P(AuthorNameTest, SqlAndCppGiveTheSameAuthor)
{
    const Case& c = GetParam();
    const QString header = QString::fromUtf8(c.header);
    const std::optional<QString> cpp = AuthorName::fromHeader(header);
    // The subselect gives the bound header the column name h, so the expression can name it as
    // often as it needs while the value is bound once.
    Query sql = db().query(QStringLiteral("SELECT %1 FROM (SELECT ? AS h)")
                               .arg(AuthorFunction::sqlExpression(QStringLiteral("h"))),
                           {header});

    if (c.author == nullptr) {
        EXPECT_FALSE(cpp.has_value());
        EXPECT_TRUE(sql.isNull(0));
    } else {
        // ASSERT ends the test here when there is no value, before the optional is dereferenced
        // below.
        ASSERT_TRUE(cpp.has_value());
        EXPECT_EQ(cpp->toStdString(), c.author);
        EXPECT_EQ(sql.text(0).toStdString(), c.author);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, AuthorNameTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so "no-break space" becomes "no_break_space". Case names must
                             // still differ after this change.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
