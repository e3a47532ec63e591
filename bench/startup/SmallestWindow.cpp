// The smallest Qt Widgets window: the yardstick for the program's start. It
// writes "painted" to standard error once its window has been painted, as
// the program does under VELMORA_STARTUP_TRACE, and ends.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !mPainted) {
            mPainted = true;
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "painted\n");
                std::fflush(stderr);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool mPainted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
