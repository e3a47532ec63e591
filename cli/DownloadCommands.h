#pragma once

#include <QString>

#include <functional>

// Builds the page of a thread's posts (topic id, author, show all, with
// starter) for the headless download; the reader's page builder is plugged in
// here. Without one a plain summary page is built.
using CliArticlesPageBuilder = std::function<QString(qint32, const QString&, bool, bool)>;
void setCliArticlesPageBuilder(CliArticlesPageBuilder builder);
