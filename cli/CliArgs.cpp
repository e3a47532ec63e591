/*
 * Splits the arguments in one pass from left to right and stops at the first option it cannot
 * read, so error must be checked before the partly filled rest is used.
 */
#include "cli/CliArgs.h"

CliArgs CliArgs::parse(const QStringList& args, const QSet<QString>& valueOptions)
{
    CliArgs result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (!arg.startsWith(QLatin1String("--")) || arg == QLatin1String("--")) {
            result.positional.append(arg);
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // Only the first "=" separates: "--author=a=b" gives the name "author" and the value
        // "a=b".
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
        }
        if (valueOptions.contains(name)) {
            if (equals < 0) {
                if (i + 1 >= args.size()) {
                    result.error = QStringLiteral("option --%1 needs a value").arg(name);
                    return result;
                }
                // The next argument is taken whatever it looks like: "--library --all" makes
                // "--all" the library's value.
                value = args.at(++i);
            }
            result.options.insert(name, value);
        } else if (equals >= 0) {
            result.error = QStringLiteral("option --%1 takes no value").arg(name);
            return result;
        } else {
            result.switches.insert(name);
        }
    }
    return result;
}
