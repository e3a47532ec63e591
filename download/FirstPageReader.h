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

private:
    DownloadRun& mRun;
    const HtmlDocument& mDocument;
    const QString& mUrl;
};
