/*
 * Ends a request as soon as it starts by failing its job as denied.
 */
#include "viewer/CommandLinkSchemeHandler.h"

#include <QWebEngineUrlRequestJob>

void CommandLinkSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}
