// Enter and Return on a tool button that has the focus press it, as Space does.
#include "widgets/EnterPresses.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The window has to be active before setFocus() can give the button the real keyboard focus, so
// the constructor waits for each stage in turn.
struct Fixture
{
    Fixture()
    {
        // A click on the button triggers its default action, so the tests count
        // QAction::triggered.
        button.setDefaultAction(&action);
        pressWithEnter(button);
        button.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&button));
        button.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&button));
        button.setFocus();
    }
    // Declared before the button and therefore destroyed after it.
    QAction action{QStringLiteral("&Delete")};
    QToolButton button;
};
} // namespace

TEST(EnterPresses, EachKeyPressesTheButtonOnce)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        // A new fixture for each key keeps the expected count at one instead of adding up over the
        // loop.
        Fixture f;
        QSignalSpy triggered(&f.action, &QAction::triggered);
        QTest::keyClick(&f.button, key, modifiers);
        EXPECT_EQ(triggered.count(), 1);
    }
}

TEST(EnterPresses, AHeldKeyPressesOnce)
{
    Fixture f;
    QSignalSpy triggered(&f.action, &QAction::triggered);
    QTest::keyPress(&f.button, Qt::Key_Return);
    // Built by hand for its last argument, which marks the event as an auto-repeat; it must add
    // nothing to the single press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&f.button, &repeat);
    QTest::keyRelease(&f.button, Qt::Key_Return);
    EXPECT_EQ(triggered.count(), 1);
}

TEST(EnterPresses, OtherKeysAndADisabledButtonPressNothing)
{
    Fixture f;
    QSignalSpy triggered(&f.action, &QAction::triggered);
    QTest::keyClick(&f.button, Qt::Key_A);
    QTest::keyClick(&f.button, Qt::Key_Tab);
    EXPECT_EQ(triggered.count(), 0);
    // The button follows the enabled state of its default action, so this disables the button too.
    f.action.setEnabled(false);
    f.button.setFocus();
    QTest::keyClick(&f.button, Qt::Key_Return);
    EXPECT_EQ(triggered.count(), 0);
}
