#pragma once

#include <QDialog>

class QLabel;
class dFlatButton;

// The about box: the program's name, version and a short description, with
// the main window's icon as its logo.
class frmabout : public QDialog
{
    Q_OBJECT
public:
    // logo: the main window's current icon.
    explicit frmabout(const QIcon& logo, QWidget* parent = nullptr);

    static inline const QString kCredit = QStringLiteral("Velmora, free software for readers");
    static inline const QString kCreditAddress = QStringLiteral("https://velmora.example/");

    QLabel* ImgLogo() const { return mLogo; }
    dFlatButton* cmdok() const { return mOk; }

private:
    QLabel* mLogo;
    dFlatButton* mOk;
};
