#pragma once

// What the tests of the real viewer share: waiting for its page, running a
// script in the shown page, clicking in it as a user does, and letting it
// run for a while.
#include "viewer/PostViewer.h"

#include <QEventLoop>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEngineView>

namespace WebTest {

constexpr int kPatience = 60000; // a slow, shared machine

// Whether the page the viewer was last asked for finished loading in time.
inline bool loaded(const PostViewer& view)
{
    return QTest::qWaitFor([&] { return !view.isLoading(); }, kPatience);
}

inline QVariant evaluate(QWebEngineView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    QEventLoop loop;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(kPatience, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    if (!done)
        qWarning("script did not answer: %s", qPrintable(script));
    return result;
}

// Lets the page run its timers, loads and scripts for a while; what a
// hostile page does, it does by then.
inline void settle(int milliseconds = 1500)
{
    QTest::qWait(milliseconds);
}

// A real click of the left button in the middle of the first element that
// matches selector, brought into view first: the page sees a click the
// user made, not one a script made. False when there is no such element.
inline bool userClick(QWebEngineView& view, const QString& selector)
{
    const QVariant centre = evaluate(
        view, QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return null;"
                             "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                             "return [r.left+r.width/2, r.top+r.height/2];})()")
                  .arg(QLatin1Char('"') + selector + QLatin1Char('"')));
    const QVariantList point = centre.toList();
    if (point.size() != 2)
        return false;
    QWidget* target = view.focusProxy() ? view.focusProxy() : &view;
    const QPoint at(qRound(point.at(0).toDouble()), qRound(point.at(1).toDouble()));
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    return true;
}

} // namespace WebTest
