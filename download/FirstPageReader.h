#pragma once

#include <QString>

class DownloadRun;
class HtmlDocument;
class StepRunner;

// Reads the first page of a run: the thread's page list, its title and its
// starter. Goes to the thread's first page when the run started elsewhere,
// finds the thread in the library by its title or stores it as a new thread,
// and for a stored thread finds the page at which the update resumes. Runs as
// steps of the run's completion handler, under its failure table.
class FirstPageReader
{
public:
    FirstPageReader(DownloadRun& run, const HtmlDocument& document, const QString& url)
        : mRun(run), mDocument(document), mUrl(url)
    {
    }

    void read(StepRunner& steps);

    // The page list of the value of the page-id input: split at every ",",
    // empty pieces kept; an empty value gives an empty list.
    static QStringList splitPageIds(const QString& value);
    // The title shown in the page's heading: the text after the first "』",
    // trimmed.
    static QString titleOf(const QString& heading);
    // The starter in the text of the starter's table: the text between the
    // first "：" and the date label "发表日期" (the first "发" when the label
    // is missing), trimmed; InvalidArgument when neither is there or it comes
    // before "：".
    static QString starterOf(const QString& text);

private:
    DownloadRun& mRun;
    const HtmlDocument& mDocument;
    const QString& mUrl;
};
