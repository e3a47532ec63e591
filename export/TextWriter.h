#pragma once

#include "export/ExportFile.h"
#include "export/ExportWriter.h"

// A view as plain text for any reader of text files: UTF-8 without a byte
// order mark, the thread's title and starter at the top, then each post as
// its header line and its text, a blank line before each.
class TextWriter : public ExportWriter
{
public:
    TextWriter(const QString& path, const ExportPlan& plan);

    bool addPost(int position, const StoredPost& post) override;
    bool finish() override;

private:
    bool write(const QString& text);

    QString mPath;
    ExportFile mFile;
};
