#pragma once

#include <QObject>
#include <QString>

class DownloadDisplay;
class LibrarySession;
class Prompts;
class QLineEdit;
class QWidget;
class FlatButton;

// The address row: the address box txtFind and the download button cmdFind,
// two separate controls of the window that the layout places on their own.
// Enter in the box and a click of the button start a download of the
// address in the box; the first click into the box clears its hint text.
class AddressPane : public QObject
{
    Q_OBJECT
public:
    static inline const QString kHintText = QStringLiteral("输入天涯帖子链接");
    static inline const QString kHintTag = QStringLiteral("SR");

    // Both controls are made children of container (the window's client area).
    AddressPane(Prompts& prompts, LibrarySession& session, DownloadDisplay& downloads,
                QWidget* container = nullptr);
    ~AddressPane() override;

    // The button's click and Enter in the box: checks the address and
    // starts its download.
    void start();

    QString text() const;
    void setText(const QString& text);
    QString tag() const { return mTag; }

    QLineEdit* txtFind() const { return mBox; }
    FlatButton* cmdFind() const { return mButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    DownloadDisplay& mDownloads;
    QLineEdit* mBox;
    FlatButton* mButton;
    QString mTag = kHintTag;
    // Without a container the pane owns its controls.
    bool mOwnsControls;
};
