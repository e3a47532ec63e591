#pragma once

#include <QString>
#include <QWidget>

class DownloadDisplay;
class LibrarySession;
class Prompts;
class QAction;
class QLineEdit;
class QToolButton;
class FlatPushButton;

// The address row: the delete-thread button, the address box and the flat
// download button. Enter in the box and a press of the button (a click, or
// Space, Enter or Return while it has the focus) start a download of the
// address in the box; the first click into the box clears its hint text.
class AddressBar : public QWidget
{
    Q_OBJECT
public:
    // The text the box holds until the first click into it.
    static QString hintText() { return tr("输入天涯帖子链接"); }

    // deleteThread: the action of the button left of the box; none when null.
    AddressBar(Prompts& prompts, LibrarySession& session, DownloadDisplay& downloads,
               QAction* deleteThread = nullptr, QWidget* parent = nullptr);

    // The button's click and Enter in the box: checks the address and
    // starts its download (from the Web Archive when asked).
    void start(bool fromArchive = false);

    QString text() const;
    void setText(const QString& text);
    // The next click in the box clears it: it still holds the hint (or an
    // address a list selection put there before the first click).
    bool clearsOnClick() const { return mClearsOnClick; }

    QLineEdit* addressEdit() const { return mBox; }
    FlatPushButton* downloadButton() const { return mButton; }
    QToolButton* archiveButton() const { return mArchive; }
    QToolButton* deleteButton() const { return mDelete; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    DownloadDisplay& mDownloads;
    QToolButton* mDelete = nullptr;
    QLineEdit* mBox = nullptr;
    FlatPushButton* mButton = nullptr;
    QToolButton* mArchive = nullptr;
    bool mClearsOnClick = true;
};
