#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

class LibraryFilePrompt;
class LibrarySession;
class Prompts;
class QWidget;

// The window's side of importing a library of the old Windows program (a
// Jet 4 file): it asks for the file or whether to import, shows the
// progress and tells the outcome; the work is the core's
// (import/JetLibraryImport).
class JetImportDisplay
{
public:
    static QString menuText()
    {
        return QCoreApplication::translate("JetImportDisplay", "导入旧版帖子库…");
    }
    static QString failedMessage()
    {
        return QCoreApplication::translate("JetImportDisplay", "导入旧版帖子库出现错误！");
    }
    static QString readingText()
    {
        return QCoreApplication::translate("JetImportDisplay", "正在导入旧版帖子库，请稍候……");
    }
    static QString indexingText()
    {
        return QCoreApplication::translate("JetImportDisplay",
                                           "正在为导入的帖子建立搜索索引，请稍候……");
    }

    JetImportDisplay(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                     QWidget* parent);

    // File → "导入旧版帖子库…": imports a file the user chooses into the open
    // library.
    void importIntoOpenLibrary();

    // When path is a library of the old program, offers to import it into a
    // new library beside it (the old file stays as it is). The new
    // library's path once imported; "" when the user declined or the import
    // failed (and the user was told); none when path is no such file.
    static std::optional<QString> offerImportBeside(Prompts& prompts, const QString& path,
                                                    QWidget* parent);

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    LibraryFilePrompt& mFiles;
    QWidget* mParent;
};
