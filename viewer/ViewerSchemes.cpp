#include "viewer/ViewerSchemes.h"

#include <QWebEngineUrlScheme>

void registerViewerSchemes()
{
    // Path syntax keeps "zorv://Showstyle|5|7|name|True|False/" whole: read as
    // a host, the "|" would make the address invalid.
    QWebEngineUrlScheme scheme(QByteArrayLiteral("zorv"));
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}
