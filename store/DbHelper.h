#pragma once

#include "store/Database.h"

#include <QString>

#include <functional>
#include <memory>

class AuthorTreeModel;
class Library;
class ThreadListModel;

// The store module: holds the open library and offers the operations on it
// that the window's commands use. Procedures report success as 1/0 or
// true/false and show nothing; their callers say what went wrong.
class DbHelper
{
public:
    DbHelper();
    ~DbHelper();
    // Makes a new, empty library file at path and returns the path actually
    // used, or "" when creation failed; reason, when given, then says why in
    // words a user understands. The library is built under a temporary name
    // beside path and takes the name only when complete, so that path never
    // names a half-made file; an empty file at path counts as no file. When
    // the path is invalid (a missing folder, a name the file system refuses),
    // askNewPath is asked for another one and the creation is tried again
    // with it; "" from it gives up.
    static QString CreateLibrary(const QString& path, const std::function<QString()>& askNewPath,
                                 QString* reason = nullptr);

    // Opens the file as the library, read-only when the user may not write it
    // or when the file is damaged (isDamaged()). On failure the previous
    // library stays open and lastError() says why.
    bool OpenLibrary(const QString& path);
    void CloseLibrary();
    bool hasLibrary() const { return mLibrary != nullptr; }
    // The open library failed the engine's check when it was opened: it was
    // opened read-only, so that nothing is written into it.
    bool isDamaged() const;
    // What to tell the user about a damaged library at path.
    static QString damagedMessage(const QString& path);
    // The open library; Fault ObjectNotSet when none is open.
    Database& library() const;
    // The open library's operations; Fault ObjectNotSet when none is open.
    Library& catalogue() const;
    const QString& lastError() const { return mLastError; }

    // True when the file's permissions do not let the current user write it
    // (decided from the permission bits, so that it holds for root as well).
    static bool IsLibraryReadOnly(const QString& path);
    // True when something is at path, except an empty file: a library whose
    // making was cut short is as good as none.
    static bool FileExists(const QString& path);
    static QString AddBackslash(const QString& folder);

    void FillAuthorTree(AuthorTreeModel& tree);
    int AuthorNodeIndex(const QString& author);
    void FillThreadList(ThreadListModel& list, const QString& author);

    int AddCategory(const QString& name, qint16 parent);
    int RenameCategory(qint32 number, const QString& name);
    int DeleteCategoryTree(AuthorTreeModel& tree, int nodeIndex);
    // Throws the engine's fault; the calling command reports it.
    void DeleteTopicsOfCategory(qint32 number);
    int DeleteTopic(qint32 id);

    // Images of the tree and list nodes, as numbered in the window's image list.
    static constexpr int kRootImage = 6;
    static constexpr int kAuthorImage = 2;
    static constexpr int kThreadIcon = 9;
    static inline const QString kRootKey = QStringLiteral("M_TOP");
    static inline const QString kRootText = QStringLiteral("Velmora Downloader");

private:
    std::unique_ptr<Library> mLibrary;
    QString mLastError;
};
