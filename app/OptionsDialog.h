#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class LibraryFilePrompt;
class Prompts;
class QSpinBox;
class Settings;

// The options dialog: the library opened at start-up, whether minimising
// goes to the notification area, how long a page of a download may take,
// whether the viewer loads pictures from the web and whether downloads keep
// the pictures. Writes the settings on OK (also Enter), nothing on Cancel
// (also Escape).
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    OptionsDialog(Settings& settings, Prompts& prompts, LibraryFilePrompt& files,
                  QWidget* parent = nullptr);

    // What the dialog shows when no library was chosen yet.
    static QString defaultPath();

    QLineEdit* pathEdit() const { return mPath; }
    QCheckBox* trayOption() const { return mTrayOption; }
    QSpinBox* deadlineBox() const { return mDeadline; }
    QCheckBox* webPicturesOption() const { return mWebPictures; }
    QCheckBox* keepPicturesOption() const { return mKeepPictures; }
    QPushButton* browseButton() const { return mBrowse; }
    QPushButton* okButton() const { return mOk; }
    QPushButton* cancelButton() const { return mCancel; }

private:
    void makeControls();
    void layOut();
    void load();
    void choosePath();
    void save();

    Settings& mSettings;
    Prompts& mPrompts;
    LibraryFilePrompt& mFiles;
    QLabel* mPathLabel = nullptr;
    QLineEdit* mPath = nullptr;
    QPushButton* mBrowse = nullptr;
    QCheckBox* mTrayOption = nullptr;
    QCheckBox* mWebPictures = nullptr;
    QCheckBox* mKeepPictures = nullptr;
    QLabel* mDeadlineLabel = nullptr;
    QSpinBox* mDeadline = nullptr;
    QPushButton* mOk = nullptr;
    QPushButton* mCancel = nullptr;
};
