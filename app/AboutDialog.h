#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's name, version and a short description, with
// the main window's icon as its logo. OK, Enter and Escape close it.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    // logo: the main window's current icon.
    explicit AboutDialog(const QIcon& logo, QWidget* parent = nullptr);

    static inline const QString kCredit = QStringLiteral("Velmora, free software for readers");

    QLabel* logo() const { return mLogo; }
    QPushButton* okButton() const { return mOk; }

private:
    QLabel* mLogo;
    QPushButton* mOk;
};
