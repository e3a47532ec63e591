#include "app/ViewerSlot.h"

#include "viewer/ViewerLoader.h"
#include "viewer/ViewerPalette.h"
#include "viewer/ZoomSteps.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

ViewerSlot::ViewerSlot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewerSlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The viewer's empty page has the colour of a page in the window's
    // palette (white in a light one): the slot looks the same before it,
    // and the viewer, which takes the slot's palette, draws its pages dark
    // in a dark one.
    setAutoFillBackground(true);
    QPalette blank = palette();
    blank.setColor(QPalette::Window, blank.color(QPalette::Base));
    setPalette(blank);
}

void ViewerSlot::setStatusLine(StatusLine* status)
{
    mStatus = status;
    if (mViewer)
        mViewer->setStatusLine(status);
}

void ViewerSlot::setBaseFolder(const QString& folder)
{
    mBaseFolder = folder;
    if (mViewer)
        mViewer->setBaseFolder(folder);
}

void ViewerSlot::setWebPictures(bool allowed)
{
    mWebPictures = allowed;
    if (mViewer)
        mViewer->setWebPictures(allowed);
}

void ViewerSlot::setPictureSource(EmbeddedViewer::PictureSource source)
{
    mPictureSource = std::move(source);
    if (mViewer)
        mViewer->setPictureSource(mPictureSource);
}

void ViewerSlot::sharePictureBudget(PictureBudget& budget)
{
    mPictureBudget = &budget;
    if (mViewer)
        mViewer->sharePictureBudget(budget);
}

void ViewerSlot::setPostWindow(std::shared_ptr<const PostWindow> window)
{
    mPostWindow = std::move(window);
    if (mViewer)
        mViewer->setPostWindow(mPostWindow);
}

void ViewerSlot::showHtml(const QString& html)
{
    showPage({false, html});
}

void ViewerSlot::navigateToFile(const QString& path)
{
    showPage({true, path});
}

void ViewerSlot::showPage(const Page& page)
{
    if (!mViewer) {
        mPendingPage = page;
        mPendingScripts.clear();
    } else if (page.file)
        mViewer->navigateToFile(page.content);
    else
        mViewer->showHtml(page.content);
}

void ViewerSlot::runScript(const QString& script)
{
    if (mViewer)
        mViewer->runScript(script);
    // Without a page there is no document to run it in.
    else if (mPendingPage)
        mPendingScripts.append(script);
}

void ViewerSlot::zoomIn()
{
    setZoom(ZoomSteps::larger(mZoom));
}

void ViewerSlot::zoomOut()
{
    setZoom(ZoomSteps::smaller(mZoom));
}

void ViewerSlot::resetZoom()
{
    setZoom(ZoomSteps::kNormal);
}

void ViewerSlot::setZoom(qreal factor)
{
    // The viewer's own steps, which it keeps for every page it shows.
    mZoom = factor;
    if (mViewer)
        mViewer->applyZoom(mZoom);
}

PagePalette ViewerSlot::pagePalette() const
{
    return mViewer ? mViewer->pagePalette() : pagePaletteOf(palette());
}

void ViewerSlot::showStoredPicture(const QString& address)
{
    // A viewer not made yet shows the picture with its first page.
    if (mViewer)
        mViewer->showStoredPicture(address);
}

void ViewerSlot::copyPostText(qint64 postId)
{
    if (mViewer)
        mViewer->copyPostText(postId);
}

void ViewerSlot::markReadUpTo(qint64 postId)
{
    if (mViewer)
        mViewer->markReadUpTo(postId);
}

EmbeddedViewer* ViewerSlot::viewer()
{
    if (!mViewer && !mProblem)
        makeViewer();
    return mViewer;
}

QString ViewerSlot::problem() const
{
    return mProblem ? mProblem->text() : QString();
}

void ViewerSlot::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The rest of the window is painted in this same pass; the engine is
    // made once it is on screen.
    if (!mPainted) {
        mPainted = true;
        QTimer::singleShot(0, this, [this] {
            emit firstPainted();
            viewer();
        });
    }
}

void ViewerSlot::makeViewer()
{
    const ViewerLoader::Made made = ViewerLoader::make(this);
    if (!made.viewer) {
        const QString file = QDir::toNativeSeparators(made.file);
        showProblem(made.problem == ViewerLoader::Made::Problem::Missing
                        ? tr("无法显示帖子：没有找到阅读器组件\n%1\n请重新安装本程序。").arg(file)
                        : tr("无法显示帖子：阅读器组件\n%1\n无法载入（%2）。\n请重新安装本程序。")
                              .arg(file, made.detail));
        return;
    }
    mViewer = made.viewer;
    mViewer->setStatusLine(mStatus);
    if (mBaseFolder)
        mViewer->setBaseFolder(*mBaseFolder);
    if (mWebPictures)
        mViewer->setWebPictures(*mWebPictures);
    if (mPictureSource)
        mViewer->setPictureSource(mPictureSource);
    if (mPictureBudget)
        mViewer->sharePictureBudget(*mPictureBudget);
    if (mPostWindow)
        mViewer->setPostWindow(mPostWindow);
    mViewer->applyZoom(mZoom);
    // The viewer's class is the plugin's: its signals are known by name.
    QWidget* widget = mViewer->widget();
    connect(widget, SIGNAL(commandLinkRequested(QString)), this, SIGNAL(commandLinkRequested(QString)));
    connect(widget, SIGNAL(postMenuRequested(qint64,QPoint)), this,
            SIGNAL(postMenuRequested(qint64,QPoint)));
    layout()->addWidget(widget);
    // In a slot already on screen it takes its place at once.
    if (isVisible()) {
        layout()->activate();
        widget->show();
    }

    if (const std::optional<Page> page = std::exchange(mPendingPage, std::nullopt))
        showPage(*page);
    for (const QString& script : std::exchange(mPendingScripts, {}))
        mViewer->runScript(script);
    emit viewerMade();
}

void ViewerSlot::showProblem(const QString& text)
{
    // What is kept for the viewer stays kept: nothing can show it.
    mProblem = new QLabel(this);
    mProblem->setObjectName(QStringLiteral("viewerProblem"));
    // The path is the user's own and may look like markup.
    mProblem->setTextFormat(Qt::PlainText);
    mProblem->setText(text);
    mProblem->setAlignment(Qt::AlignCenter);
    mProblem->setWordWrap(true);
    mProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout()->addWidget(mProblem);
    if (isVisible()) {
        layout()->activate();
        mProblem->show();
    }
    emit viewerMissing();
}
