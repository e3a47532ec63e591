/*
 * Reads a saved page from the test data directory as UTF-8 and parses it, turning a failed open or
 * a refused parse into a test failure.
 */
#pragma once

#include "html/HtmlDocument.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// A small saved page of tests/html/data, parsed.
inline std::shared_ptr<HtmlDocument> loadSavedPage(const char* name)
{
    QFile file(QStringLiteral(VELMORA_HTML_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const HtmlParse parsed = HtmlDocument::parse(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    // The expectations above do not stop the test, so this can be null and the caller has to check
    // it before use.
    return parsed.document;
}
