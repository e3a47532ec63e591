/*
 * Builds content-security policies that begin by refusing everything and then admit scripts,
 * inline styles and pictures by name. One form admits a script by the hash of its text, the other
 * by a nonce, and both share one template. The markup constants that wrap a policy for a page's
 * head also serve to find it again when the script behind it is marked.
 */
#include "reader/PagePolicy.h"

#include "forum/PictureAddress.h"

#include <QCryptographicHash>

namespace PagePolicy {

namespace {

const QString kMetaStart =
    QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"");
const QString kMetaEnd = QStringLiteral("\">");
const QString kPageStart = QStringLiteral("<html> <head>");
const QString kScriptTag = QStringLiteral("<script");

// The hash covers the exact UTF-8 bytes between the script tags: one space more or less there and
// the browser refuses the script.
QString hashSource(const QString& script)
{
    return QStringLiteral("'sha256-") +
           QString::fromLatin1(
               QCryptographicHash::hash(script.toUtf8(), QCryptographicHash::Sha256).toBase64()) +
           QLatin1Char('\'');
}

// 'unsafe-hashes' extends the hash to inline event handlers, so the text hashed here must equal
// the body's oncontextmenu value. Without connectSource, connect-src falls back to default-src
// 'none' and the script can fetch nothing.
QString policy(const QString& scripts, const QString& pictures, const QString& connectSource = {})
{
    // The pages' bodies refuse the context menu with this handler.
    return QStringLiteral("default-src 'none'; script-src ") + scripts +
           QStringLiteral(" 'unsafe-hashes' ") + hashSource(QStringLiteral("return false;")) +
           QStringLiteral("; style-src 'unsafe-inline'; img-src ") + pictures +
           QStringLiteral("; base-uri 'none'; form-action 'none'") +
           (connectSource.isEmpty() ? QString() : QStringLiteral("; connect-src ") + connectSource);
}

} // namespace

QString forScript(const QString& script, const QString& connectSource)
{
    return policy(hashSource(script), PictureAddress::kScheme + QLatin1Char(':'), connectSource);
}

QString forNonce(const QString& nonce)
{
    return policy(QStringLiteral("'nonce-") + nonce + QLatin1Char('\''),
                  QStringLiteral("file: ") + PictureAddress::kScheme +
                      QStringLiteral(": http: https:"));
}

QString meta(const QString& policy)
{
    return kMetaStart + policy + kMetaEnd;
}

QString admitOwnScript(const QString& page, const QString& nonce)
{
    // The page's own script follows its policy at the very start of the
    // page, before any post.
    if (!page.startsWith(kPageStart + kMetaStart))
        return page;
    // Searching from behind kMetaStart makes the first match the end of the policy's attribute, as
    // long as the policy itself holds no double quote.
    const qsizetype metaEnd = page.indexOf(kMetaEnd, kPageStart.size() + kMetaStart.size());
    if (metaEnd < 0)
        return page;
    const qsizetype script = metaEnd + kMetaEnd.size();
    if (QStringView(page).mid(script, kScriptTag.size()) != kScriptTag)
        return page;
    QString admitted = page;
    // kScriptTag stops before the tag's closing bracket, so nonce abc goes in as the attribute
    // nonce='abc' and the script's text stays as it was.
    admitted.insert(script + kScriptTag.size(), QStringLiteral(" nonce='") + nonce + u'\'');
    return admitted;
}

} // namespace PagePolicy
