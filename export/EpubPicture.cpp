/*
 * Makes the text shown in place of a picture, from its alt text.
 */
#include "export/EpubPicture.h"

#include "html/XmlText.h"

#include <QCoreApplication>

QString EpubPicture::placeholder(const EpubPicture& picture)
{
    // Whitespace runs become single spaces, so a blank alt counts as none.
    const QString alt = picture.alt.simplified();
    const QString text = alt.isEmpty()
                             ? QCoreApplication::translate("EpubPicture", "[图片]")
                             : QCoreApplication::translate("EpubPicture", "[图片：%1]").arg(alt);
    return QStringLiteral("<span class=\"picture\">") + XmlText::escaped(text) +
           QStringLiteral("</span>");
}
