#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class LibraryFilePrompt;
class Prompts;
class QSpinBox;
class Settings;
class dFlatButton;

// The options dialog: the library opened at start-up, whether minimising
// goes to the notification area, how long a page of a download may take
// and whether the viewer loads pictures from the web. Writes the settings
// on OK, nothing on Cancel.
class frmOptions : public QDialog
{
    Q_OBJECT
public:
    frmOptions(Settings& settings, Prompts& prompts, LibraryFilePrompt& files,
               QWidget* parent = nullptr);

    // What the dialog shows when no library was chosen yet.
    static QString defaultPath();

    QLineEdit* txtPath() const { return mPath; }
    QCheckBox* chkTray() const { return mTray; }
    QSpinBox* txtDeadline() const { return mDeadline; }
    QCheckBox* chkWebPictures() const { return mWebPictures; }
    dFlatButton* cmdOpen() const { return mOpen; }
    dFlatButton* cmdok() const { return mOk; }
    dFlatButton* cmdCancel() const { return mCancel; }

private:
    void Load();
    void cmdOpenClick();
    void cmdokClick();
    // The row of the web pictures option, below the tray option.
    void addWebPicturesRow(qreal dpi);

    Settings& mSettings;
    Prompts& mPrompts;
    LibraryFilePrompt& mFiles;
    QLabel* mTitle;
    QLineEdit* mPath;
    dFlatButton* mOpen;
    QCheckBox* mTray;
    QSpinBox* mDeadline;
    QCheckBox* mWebPictures = nullptr;
    dFlatButton* mOk;
    dFlatButton* mCancel;
};
