#pragma once

#include "download/AddressBox.h"

#include <QObject>

class DownloadRun;
class QLineEdit;
class QWidget;
class dFlatButton;

// The address row: the address box txtFind and the download button cmdFind,
// two separate controls of the window that the layout places on their own.
// Enter in the box and a click of the button start a download run; the first
// click into the box clears its hint text.
class AddressPane : public QObject, public AddressBox
{
    Q_OBJECT
public:
    // Both controls are made children of container (the window's client area).
    explicit AddressPane(QWidget* container = nullptr);
    ~AddressPane() override;

    void setRun(DownloadRun* run) { mRun = run; }

    QString text() const override;
    void setText(const QString& text) override;
    QString tag() const override { return mTag; }
    void setTag(const QString& tag) override { mTag = tag; }
    void setFocus() override;

    QLineEdit* txtFind() const { return mBox; }
    dFlatButton* cmdFind() const { return mButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* mBox;
    dFlatButton* mButton;
    QString mTag = kHintTag;
    DownloadRun* mRun = nullptr;
    // Without a container the pane owns its controls.
    bool mOwnsControls;
};
