#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class Settings;
class Shell;
class dFlatButton;

// The options dialog: the library opened at start-up, whether minimising
// goes to the notification area and how long a page of a download may take.
// Writes the settings on OK, nothing on Cancel.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    // shell gives the program's file prompt and message boxes.
    frmOptions(Settings& settings, Shell& shell, QWidget* parent = nullptr);

    // What the dialog shows when no library was chosen yet.
    static QString defaultPath();

    QLineEdit* txtPath() const { return mPath; }
    QCheckBox* chkTray() const { return mTray; }
    QSpinBox* txtDeadline() const { return mDeadline; }
    dFlatButton* cmdOpen() const { return mOpen; }
    dFlatButton* cmdok() const { return mOk; }
    dFlatButton* cmdCancel() const { return mCancel; }

private:
    void Load();
    void cmdOpenClick();
    void cmdokClick();

    Settings& mSettings;
    Shell& mShell;
    QLabel* mTitle;
    QLineEdit* mPath;
    dFlatButton* mOpen;
    QCheckBox* mTray;
    QSpinBox* mDeadline;
    dFlatButton* mOk;
    dFlatButton* mCancel;
};
