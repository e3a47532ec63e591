#pragma once

#include "download/AddressBox.h"

#include <QWidget>

class DownloadRun;
class QLineEdit;
class QPushButton;

// The address row: the address box txtFind and the download button cmdFind.
// Enter in the box and the button start a download run; the first click into
// the box clears its hint text.
class AddressPane : public QWidget, public AddressBox
{
    Q_OBJECT
public:
    explicit AddressPane(QWidget* parent = nullptr);

    void setRun(DownloadRun* run) { mRun = run; }

    QString text() const override;
    void setText(const QString& text) override;
    QString tag() const override { return mTag; }
    void setTag(const QString& tag) override { mTag = tag; }
    void setFocus() override;

    QLineEdit* txtFind() const { return mBox; }
    QPushButton* cmdFind() const { return mButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* mBox;
    QPushButton* mButton;
    QString mTag = kHintTag;
    DownloadRun* mRun = nullptr;
};
