#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
class TempDir
{
public:
    TempDir();
    QString path(const QString& name) const;
    QString root() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
};
