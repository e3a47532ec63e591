// Takes the pictures of the help page and of the README: the real window on
// a display (run it under Xvfb), a new library made at the first start, and
// threads downloaded from the fixture forum through a loopback proxy.
//
//   velmora_help_shots OUTPUT_FOLDER
//
// writes 1.png (the first start's question), 2.png (a thread being
// downloaded), 3.png (a stored thread chosen in the list), window.png (the
// window at its design size with the small library), window-minimum.png and
// window-maximised.png (the same at the window's minimum size and maximised).
#include "BuiltInViewer.h"
#include "app/AddressBar.h"
#include "app/DownloadDisplay.h"
#include "app/InstanceLock.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/StatusPane.h"
#include "app/ThreadListModel.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"
#include "translations/ProgramTranslation.h"
#include "viewer/PostViewer.h"
#include "viewer/ViewerSchemes.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QProgressBar>
#include <QTreeView>

#include <cstdio>

namespace {
QString gOutput;
constexpr int kHelpWidth = 620;

// fitWidth: the help page's pictures must fit the viewer of a window at its
// design size; 0 keeps the size.
bool save(const QPixmap& picture, const QString& name, int fitWidth = 0)
{
    QImage image = picture.toImage();
    if (fitWidth > 0 && image.width() > fitWidth)
        image = image.scaledToWidth(fitWidth, Qt::SmoothTransformation);
    // Fewer colours keep the pictures small; the window has few of them.
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QString path = QDir(gOutput).filePath(name);
    const bool saved = image.save(path, "PNG", 9);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// The window as the screen shows it: the viewer's page is drawn by the GPU
// process, which a widget grab would miss.
QPixmap shot(QWidget& window)
{
    QApplication::processEvents();
    if (QScreen* screen = window.screen())
        return screen->grabWindow(window.winId());
    return window.grab();
}

void settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

FixtureThread serveThread(FixtureServer& server, const QString& title, int pages, int seed)
{
    QList<QString> ids;
    for (int page = 0; page < pages; ++page)
        ids.append(QString::number(1000 * seed + page + 1));
    FixtureThread thread = FixtureThread::make(title, ids, 6, seed);
    for (int page = 0; page < pages; ++page) {
        FixtureServer::Response response;
        response.body = ForumFixture::renderPage(thread, page);
        server.setResponse(thread.address(page), response);
    }
    return thread;
}

bool download(MainWindow& window, const QString& address)
{
    QSignalSpy stopped(&window.download(), &DownloadDisplay::finished);
    QLineEdit* box = window.addressBar().addressEdit();
    box->setText(address);
    QTest::keyClick(box, Qt::Key_Return);
    return stopped.wait(120000) &&
           stopped.constFirst().constFirst().value<DownloadResult>().status == DownloadResult::Status::Done;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    registerViewerSchemes();
    QApplication app(argc, argv);
    useBuiltInViewer();
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_help_shots OUTPUT_FOLDER [en] [dark]\n");
        return 2;
    }
    gOutput = QString::fromLocal8Bit(argv[1]);
    // "en": the window as an English desktop shows it; "dark": in a dark
    // palette, as a desktop with a dark theme gives it.
    const QStringList modes = QApplication::arguments().mid(2);
    installProgramTranslation(app, modes.contains(QStringLiteral("en")) ? QLocale::c()
                                                                        : QLocale(QLocale::Chinese, QLocale::China));
    if (modes.contains(QStringLiteral("dark"))) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Button, QColor(55, 55, 58));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::ToolTipBase, QColor(55, 55, 58));
        dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
        dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
        dark.setColor(QPalette::Light, QColor(80, 80, 84));
        dark.setColor(QPalette::Dark, QColor(20, 20, 20));
        QApplication::setPalette(dark);
    }
    QDir().mkpath(gOutput);
    QTemporaryDir dir;
    qputenv("TEMP", QFile::encodeName(dir.path()));
    QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Settings settings(store);
    settings.setDbPath(dir.filePath(QStringLiteral("天涯帖子库.mdb")));
    InstanceLock lock(dir.path());

    FixtureServer server;
    if (!server.start())
        return 1;
    const FixtureThread first =
        serveThread(server, QStringLiteral("煮酒论史：说说宋朝的那些事"), 6, 3);
    const FixtureThread second =
        serveThread(server, QStringLiteral("莲蓬鬼话：老宅子里的灯"), 2, 4);

    MainWindow window(settings, lock);
    window.download().options().proxy =
        QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());

    // 1: the first start finds no library and asks to make one.
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!asked) {
            asked = true;
            settle(300);
            save(shot(*box), QStringLiteral("1.png"));
        }
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->accept();
    });
    answer.start(200);
    if (!window.start()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    answer.stop();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.activateWindow();
    if (!QTest::qWaitFor([&] { return !postViewer(window).isLoading(); }, 60000))
        return 1;
    settle(1500);

    // 2: a thread being downloaded, page by page.
    server.setLatency(700);
    QSignalSpy stopped(&window.download(), &DownloadDisplay::finished);
    QLineEdit* address = window.addressBar().addressEdit();
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClicks(address, first.address(0));
    QTest::keyClick(address, Qt::Key_Return);
    // While the later pages are on their way: the thread is in the tree and
    // the list by then.
    const bool duringRun = QTest::qWaitFor(
        [&] {
            const ThreadDownload* run = window.download().current();
            return (run && run->pageIndex() >= 3) || !stopped.isEmpty();
        },
        60000);
    if (!duringRun)
        return 1;
    save(shot(window), QStringLiteral("2.png"), kHelpWidth);
    if (stopped.isEmpty() && !stopped.wait(120000))
        return 1;
    server.setLatency(0);
    if (!download(window, second.address(0)))
        return 1;

    // 3: a stored thread chosen in the list; its address stands in the box.
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("authorTree"));
    auto* list = window.findChild<QTreeView*>(QStringLiteral("threadList"));
    if (!tree || !list)
        return 1;
    tree->expandAll();
    const QModelIndexList starters =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, first.starter(), 1,
                             Qt::MatchRecursive | Qt::MatchExactly);
    if (starters.isEmpty())
        return 1;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(starters.first()).center());
    settle(500);
    const QModelIndexList threads = list->model()->match(
        list->model()->index(0, 1), Qt::DisplayRole, first.title, 1, Qt::MatchExactly);
    if (threads.isEmpty())
        return 1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(threads.first()).center());
    if (!QTest::qWaitFor([&] { return !postViewer(window).isLoading(); }, 60000))
        return 1;
    settle(2000);
    save(shot(window), QStringLiteral("3.png"), kHelpWidth);
    save(shot(window), QStringLiteral("window.png"));

    // The same thread at the window's minimum size and maximised.
    const QSize design = window.size();
    window.resize(window.minimumSizeHint().expandedTo(window.minimumSize()));
    settle(1500);
    save(shot(window), QStringLiteral("window-minimum.png"));
    window.showMaximized();
    settle(1000);
    // Without a window manager nothing maximises the window: give it the
    // screen's whole working area, as maximising would.
    const QScreen* screen = window.screen();
    if (screen && window.frameGeometry() != screen->availableGeometry())
        window.setGeometry(screen->availableGeometry());
    settle(2000);
    save(shot(window), QStringLiteral("window-maximised.png"));
    window.showNormal();
    window.resize(design);
    return 0;
}
