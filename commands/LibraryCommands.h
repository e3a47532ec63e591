#pragma once

#include <QString>

#include <memory>

class FileOps;
class Shell;

// The commands on library files: New Database, Open, Compact Database,
// Backup and Properties. Each leaves the shell's library, mDbPath and mDbOpen
// describing one library.
class LibraryCommands
{
public:
    // ops does the file work of Compact and Backup; the real file system
    // when none is given.
    explicit LibraryCommands(Shell& shell, FileOps* ops = nullptr);
    ~LibraryCommands();

    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuCompact_Click();
    // Asks where to put the backup, then makes it.
    void Backup_Click();
    // The backup into a path the user already chose; refuses an existing file.
    void Backup(const QString& path);
    void mnuProps_Click();

    static inline const QString kExistsMessage =
        QStringLiteral("File already exists please choose a different name.");
    static inline const QString kOpenFailedMessage = QStringLiteral("打开天涯帖子库出现错误！");
    static inline const QString kDamagedMessage =
        QStringLiteral("帖子库文件已损坏，现以只读方式打开，不会再往里写入。\r\n"
                       "用“Backup”（备份）可以把还能读出的帖子保存到一个新的帖子库。");
    // What a backup of a damaged library says: the rows it could not read,
    // then the rows it saved.
    static QString rescuedMessage(qint64 unreadable, qint64 copied);

private:
    // Opens mDbPath again after the file was worked on.
    void reopen();
    // Nothing on screen may point into a library that is not open.
    void showNoLibrary();

    Shell& mShell;
    std::unique_ptr<FileOps> mOwnOps; // when no ops were given
    FileOps& mOps;
};
