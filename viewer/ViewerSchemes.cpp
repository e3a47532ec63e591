#include "viewer/ViewerSchemes.h"

#include "forum/PictureAddress.h"
#include "reader/PostWindow.h"

#include <QWebEngineUrlScheme>

void registerViewerSchemes()
{
    // Path syntax keeps "zorv://Showstyle|5|7|name|True|False/" whole: read as
    // a host, the "|" would make the address invalid.
    QWebEngineUrlScheme scheme(QByteArrayLiteral("zorv"));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);

    // The pictures the library keeps, for the program's local pages only.
    QWebEngineUrlScheme pictures(PictureAddress::kScheme.toLatin1());
    pictures.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    pictures.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(pictures);
    // A long view's page asks for its posts from the page file's origin:
    // that needs CORS, whose answers the engine makes itself.
    QWebEngineUrlScheme posts(PostWindow::kScheme.toLatin1());
    posts.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    posts.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(posts);
}
