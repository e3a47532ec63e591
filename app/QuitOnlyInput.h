#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

// While it lives, the user's mouse and keys do nothing in one window but
// quit it: work that runs in the window's own thread lets events through so
// that closing the window, or the keys that quit, can ask whether to stop
// it, and nothing else can start other work or close the library under it.
// Other windows (the question itself) take their input as ever.
class QuitOnlyInput : public QObject
{
public:
    QuitOnlyInput(QWidget* window, const QKeySequence& quitKeys);
    ~QuitOnlyInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* watched) const;

    QPointer<QWidget> mWindow;
    QKeySequence mQuitKeys;
};
