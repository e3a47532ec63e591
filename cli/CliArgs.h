#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

// A command line split into positional arguments, options with a value
// ("--library FILE") and switches ("--all").
struct CliArgs
{
    QStringList positional;
    QHash<QString, QString> options;
    QSet<QString> switches;
    QString error; // not empty when the line could not be read

    // valueOptions: names (without "--") that take a value.
    static CliArgs parse(const QStringList& args, const QSet<QString>& valueOptions);
    bool has(const QString& name) const { return switches.contains(name) || options.contains(name); }
};
