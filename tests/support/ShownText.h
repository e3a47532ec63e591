#pragma once

#include "viewer/PostViewer.h"

#include <QTest>
#include <QWebEnginePage>

// The text the viewer's page shows; empty when the page does not answer in
// time.
inline QString shownText(PostViewer& viewer)
{
    QString text;
    bool done = false;
    viewer.page()->toPlainText([&](const QString& plain) {
        text = plain;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}
