#pragma once

#include <QCoreApplication>

#include "store/StoreError.h"

#include <QString>

#include <memory>

class FileOps;
class Library;
class LibraryFilePrompt;
class LibrarySession;
class Prompts;
class ReaderSelection;

// The window's commands on library files: New Database, Open, Compact
// Database, Backup and Properties. They ask and tell the user; the work is
// done by the library and the compactor.
class LibraryMenu
{
    Q_DECLARE_TR_FUNCTIONS(LibraryMenu)
public:
    // ops does the file work of Compact and Backup; the real file system
    // when none is given.
    LibraryMenu(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                ReaderSelection& selection, FileOps* ops = nullptr);
    ~LibraryMenu();

    void newLibrary();
    void openLibrary();
    void compact();
    // The backup into a path the user already chose; refuses an existing file.
    // True when the copy was made.
    bool backup(const QString& path);
    void properties();

    // Makes a new library at path; when the path cannot be used (a missing
    // folder, a name the file system refuses) the user is asked for another
    // name, again and again. The path used, or "" when creation failed or
    // the user cancelled.
    static QString createLibrary(LibraryFilePrompt& files, const QString& path);

    // Tells the user how an opening went: why the file could not be opened
    // (error), or, for the library opened, that it is damaged or could not
    // be upgraded and so was opened read-only. Says nothing of an opening
    // with nothing to tell.
    static void reportOpening(Prompts& prompts, const StoreError& error, const Library* opened);
    // Tells the user that the open library is damaged and read-only, and
    // how to save what can still be read: at its opening, or once the check
    // that runs after finds it.
    static void reportDamage(Prompts& prompts);
    // The heading of the message for a file that cannot be opened; the
    // store's reason, which names the file, follows it.
    static QString openFailedMessage()
    {
        return QCoreApplication::translate("LibraryMenu", "打开天涯帖子库出现错误！");
    }
    // The heading and the store's reason, as one text.
    static QString openingFailure(const StoreError& error);
    // Tells why the library could not be opened and asks whether to choose
    // another; true for Yes.
    static bool offerAnother(Prompts& prompts, const StoreError& error);
    static QString damagedMessage()
    {
        return QCoreApplication::translate(
            "LibraryMenu", "帖子库文件已损坏，现以只读方式打开，不会再往里写入。\r\n"
                           "用“文件”菜单的“备份帖子库”可以把还能读出的帖子保存到一个新的帖子库。");
    }

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    LibraryFilePrompt& mFiles;
    ReaderSelection& mSelection;
    std::unique_ptr<FileOps> mOwnOps; // when no ops were given
    FileOps& mOps;
};
