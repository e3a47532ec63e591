#pragma once

#include "ReaderLibrary.h"
#include "support/WindowParts.h"

#include <QFile>

#include <gtest/gtest.h>

// The window's state over a library with two starters: Bob's threads
// "First" (three authors, one header naming nobody) and "Second" (no posts),
// Amy's "Third"; the selection and the view display wired in.
class TwoStartersFixture : public ::testing::Test, public WindowParts
{
protected:
    TwoStartersFixture()
    {
        const StoreError error = session.open(lib.path());
        EXPECT_TRUE(error.ok()) << error.message.toStdString();
        display.setPageFilePath(lib.folder() + QStringLiteral("/TEMP.html"));
        display.setHelpHtml(QStringLiteral("<p>help</p>"));
    }

    void SetUp() override
    {
        t1 = lib.addThread(
            QStringLiteral("First"), QStringLiteral("Bob"),
            QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/11.shtml"));
        t2 = lib.addThread(QStringLiteral("Second"), QStringLiteral("Bob"));
        t3 = lib.addThread(QStringLiteral("Third"), QStringLiteral("Amy"));
        lib.addPost(t1, QStringLiteral("Bob"), QStringLiteral("b1"));
        lib.addPost(t1, QStringLiteral("Carl"), QStringLiteral("c1"));
        lib.addRaw(t1, QStringLiteral("作者：nobody without date"), QStringLiteral("x"));
        lib.addPost(t1, QStringLiteral("bob"), QStringLiteral("b2"));
        lib.addPost(t3, QStringLiteral("Amy"), QStringLiteral("a1"));
        fillTree();
    }

    void fillTree() { selection.fillAuthorTree(); }

    QByteArray pageFile()
    {
        QFile file(display.pageFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Chooses the starter's node and clicks the thread of the given title.
    int clickThread(const QString& starter, const QString& title)
    {
        selection.selectStarter(starterRow(starter));
        const int row = rowOfTitle(title);
        if (row < 0) {
            ADD_FAILURE() << "no thread " << title.toStdString();
            return -1;
        }
        selection.threadClicked(list.index(row, 0));
        return row;
    }

    int starterRow(const QString& starter) const { return tree.starterIndex(starter).row(); }

    ReaderLibrary lib;
    qint32 t1 = 0, t2 = 0, t3 = 0;
};
