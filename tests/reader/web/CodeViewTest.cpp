// The real viewer: a click on "已读" must reach the program with the exact
// read-mark address while the viewer keeps its page. A fresh view per test.
#include "reader/ArticlesPage.h"
#include "reader/ReadMarkLink.h"
#include "reader/web/CodeView.h"
#include "reader/web/ViewerSchemes.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace {

constexpr int kPatience = 60000; // a slow, shared machine

const ArticlesView kView{7, QStringLiteral("张三|/:%\"\\ 'x'"), false, true};

QString samplePage()
{
    return QStringLiteral("<html>") + ArticlesPage::head(kView) + ArticlesPage::kBodyOpen +
           ArticlesPage::titleBlock(QStringLiteral("标题")) +
           ArticlesPage::postBlock(4, QStringLiteral("作者：张三 回复日期：x"), 1,
                                   QStringLiteral("<p>one</p>"), true) +
           ArticlesPage::postBlock(5, QStringLiteral("作者：张三 回复日期：y"), 2,
                                   QStringLiteral("<p>two</p><a id='popup' target='_blank' "
                                                  "href='about:blank'>new</a>"),
                                   false) +
           QStringLiteral("</body></html>");
}

QVariant evaluate(CodeView& view, const QString& script)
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

} // namespace

class CodeViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mView = std::make_unique<CodeView>();
        mView->resize(800, 600);
        mView->show();
    }
    void cleanup() { mView.reset(); }

    void clickInThePageFileReachesTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TEMP.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + samplePage().toUtf8());
        file.close();

        mView->navigateToFile(path);
        mView->waitUntilReady();
        QCOMPARE(evaluate(*mView, QStringLiteral("document.getElementById('s5').innerText")).toString(),
                 QStringLiteral("已读"));
        clickReadAndCheck(QUrl::fromLocalFile(path).toString());
    }

    void clickInAWrittenPageReachesTheProgram()
    {
        mView->SetWebBrowserHTML(samplePage());
        QVERIFY(mView->hasDocument());
        // The write runs after the initial page is there; wait for its result.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('s5')")).toBool(), kPatience);
        const QString before = evaluate(*mView, QStringLiteral("location.href")).toString();
        QVERIFY(before.startsWith(QStringLiteral("file:")));
        clickReadAndCheck(before);
    }

    void newWindowsAreRefused()
    {
        mView->SetWebBrowserHTML(samplePage());
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('popup')")).toBool(), kPatience);
        QCOMPARE(evaluate(*mView, QStringLiteral("window.open('about:blank') === null")).toBool(), true);
        // A link with a target of its own: nothing opens, and a later read
        // mark still arrives from the same page.
        evaluate(*mView, QStringLiteral("document.getElementById('popup').click(); 1"));
        clickReadAndCheck(evaluate(*mView, QStringLiteral("location.href")).toString());
    }

private:
    void clickReadAndCheck(const QString& pageAddress)
    {
        QSignalSpy links(mView.get(), &CodeView::commandLinkRequested);
        evaluate(*mView, QStringLiteral("document.querySelector('#s5 a').click(); 1"));
        QVERIFY(links.wait(kPatience));
        QCOMPARE(links.at(0).at(0).toString(), ReadMarkLink::build(5, kView));
        const auto mark = ReadMarkLink::parse(links.at(0).at(0).toString());
        QVERIFY(mark.has_value());
        QCOMPARE(mark->view.author, kView.author);

        QCOMPARE(evaluate(*mView, QStringLiteral("location.href")).toString(), pageAddress);
        QCOMPARE(evaluate(*mView, QStringLiteral("document.getElementById('s5').style.display"))
                     .toString(),
                 QStringLiteral("none"));
        QCOMPARE(evaluate(*mView, QStringLiteral("document.getElementById('5').style.backgroundColor"))
                     .toString(),
                 QStringLiteral("rgb(255, 255, 255)"));
        QCOMPARE(mView->page()->url().scheme(), QStringLiteral("file"));
    }

    std::unique_ptr<CodeView> mView;
};

int main(int argc, char** argv)
{
    registerViewerSchemes();
    QApplication app(argc, argv);
    CodeViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CodeViewTest.moc"
