#include "reader/PostBodyScan.h"

#include "html/MarkupChars.h"
#include "html/MarkupNesting.h"
#include "html/PostBodyRules.h"

#include <QList>
#include <QString>

namespace PostBodyScan {

namespace {

bool isAsciiAlnum(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

// Walks the tags of a body; every method answers false where the body needs
// the full parse.
class Scanner
{
public:
    explicit Scanner(QStringView body) : mText(body) {}

    bool run()
    {
        for (;;) {
            mPos = mText.indexOf(u'<', mPos);
            if (mPos < 0)
                return openElementsMayStay();
            ++mPos;
            if (atEnd())
                return true; // a lone "<" at the end is text
            const QChar c = mText.at(mPos);
            if (c == u'/') {
                ++mPos;
                if (!endTag())
                    return false;
            } else if (isAsciiLetter(c)) {
                if (!startTag())
                    return false;
            } else if (c == u'!' || c == u'?') {
                return false; // comments, doctypes, processing instructions
            }
            // Any other character after "<" leaves it as text.
        }
    }

private:
    bool atEnd() const { return mPos >= mText.size(); }

    void skipSpaces()
    {
        while (!atEnd() && isMarkupSpace(mText.at(mPos)))
            ++mPos;
    }

    QString name()
    {
        const qsizetype start = mPos;
        while (!atEnd() && isAsciiAlnum(mText.at(mPos)))
            ++mPos;
        return mText.mid(start, mPos - start).toString().toLower();
    }

    bool startTag()
    {
        const QString tag = name();
        if (atEnd() || PostBodyRules::element(tag) != PostBodyRules::Element::Keep)
            return false;
        // A picture is shown from the library: its address is written anew.
        if (tag == QLatin1String("img"))
            return false;
        for (;;) {
            skipSpaces();
            if (atEnd())
                return false;
            const QChar c = mText.at(mPos);
            if (c == u'>' || (c == u'/' && mPos + 1 < mText.size() && mText.at(mPos + 1) == u'>')) {
                mPos += c == u'>' ? 1 : 2;
                // "/>" does not close an element in HTML: only void ones end here.
                if (!MarkupNesting::isVoidElement(tag))
                    mOpen.append(tag);
                return true;
            }
            if (!isAsciiLetter(c) || !attribute())
                return false;
        }
    }

    bool attribute()
    {
        const qsizetype start = mPos;
        while (!atEnd() && (isAsciiAlnum(mText.at(mPos)) || mText.at(mPos) == u'-'))
            ++mPos;
        const QString attributeName = mText.mid(start, mPos - start).toString().toLower();
        if (atEnd())
            return false;
        const QChar after = mText.at(mPos);
        if (!isMarkupSpace(after) && after != u'=' && after != u'>' && after != u'/')
            return false;
        QStringView value;
        skipSpaces();
        if (!atEnd() && mText.at(mPos) == u'=') {
            ++mPos;
            skipSpaces();
            if (!attributeValue(&value))
                return false;
        }
        // Character references would need decoding before the value is judged.
        if (value.contains(u'&'))
            return false;
        // A value the rules would rewrite (a style with declarations that
        // go) needs the full parse as well.
        const std::optional<QString> kept = PostBodyRules::keptValue(attributeName, value);
        return kept && *kept == value;
    }

    bool attributeValue(QStringView* value)
    {
        if (atEnd())
            return false;
        const QChar quote = mText.at(mPos);
        if (quote == u'"' || quote == u'\'') {
            const qsizetype close = mText.indexOf(quote, mPos + 1);
            if (close < 0)
                return false;
            *value = mText.mid(mPos + 1, close - mPos - 1);
            mPos = close + 1;
            return atEnd() || isMarkupSpace(mText.at(mPos)) || mText.at(mPos) == u'>' ||
                   mText.at(mPos) == u'/';
        }
        const qsizetype start = mPos;
        while (!atEnd()) {
            const QChar c = mText.at(mPos);
            if (isMarkupSpace(c) || c == u'>')
                break;
            if (c == u'"' || c == u'\'' || c == u'<' || c == u'=' || c == u'`')
                return false;
            ++mPos;
        }
        *value = mText.mid(start, mPos - start);
        return mPos > start;
    }

    bool endTag()
    {
        if (atEnd() || !isAsciiLetter(mText.at(mPos)))
            return false;
        const QString tag = name();
        skipSpaces();
        if (atEnd() || mText.at(mPos) != u'>')
            return false;
        ++mPos;
        if (PostBodyRules::element(tag) != PostBodyRules::Element::Keep)
            return false;
        // The end tag must close an element of the body itself; elements it
        // closes on the way must be ones whose end tag may be left out.
        const qsizetype match = mOpen.lastIndexOf(tag);
        if (match < 0)
            return false;
        for (qsizetype i = mOpen.size() - 1; i > match; --i) {
            if (!PostBodyRules::mayStayOpen(mOpen.at(i)))
                return false;
        }
        mOpen.resize(match);
        return true;
    }

    // What is still open at the end closes harmlessly at the post's end.
    bool openElementsMayStay() const
    {
        for (const QString& tag : mOpen) {
            if (tag != QLatin1String("p") && tag != QLatin1String("li") &&
                tag != QLatin1String("dt") && tag != QLatin1String("dd"))
                return false;
        }
        return true;
    }

    QStringView mText;
    qsizetype mPos = 0;
    QList<QString> mOpen;
};

} // namespace

bool isClean(QStringView body)
{
    return Scanner(body).run();
}

} // namespace PostBodyScan
