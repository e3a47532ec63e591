#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

// The characters Qt shows for a tool tip: the text itself unless it looks
// like markup, else the text of that markup. Parsing reads no file (a
// picture is fetched only when the text is laid out); a picture stands as
// U+FFFC.
inline QString shownTipText(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The characters a label shows.
inline QString shownLabelText(const QLabel& label)
{
    const bool markup = label.textFormat() == Qt::RichText ||
                        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return markup ? shownTipText(label.text()) : label.text();
}

// Whether a tool tip shows the text as it is written: all of it, or a
// beginning of a long one followed by "…".
inline bool tipShowsAsWritten(const QString& tip, const QString& text)
{
    const QString shown = shownTipText(tip);
    if (shown == text)
        return true;
    return shown.size() > 100 && shown.endsWith(QStringLiteral("…")) &&
           text.startsWith(shown.chopped(1));
}
