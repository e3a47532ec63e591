#include "cli/CliCommand.h"

#include "store/DbHelper.h"

bool openCliLibrary(CliContext& context, DbHelper& store)
{
    const QString path = context.args.options.value(QStringLiteral("library"));
    if (path.isEmpty()) {
        context.err << "velmora-cli: --library FILE is required\n";
        return false;
    }
    if (!store.OpenLibrary(path)) {
        context.err << "velmora-cli: cannot open library " << path << ": " << store.lastError()
                    << "\n";
        return false;
    }
    if (store.isDamaged())
        context.err << "velmora-cli: " << DbHelper::damagedMessage(path) << "\n";
    return true;
}

bool readCliNumber(CliContext& context, const QString& text, const QString& what, qint32* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        context.err << "velmora-cli: " << what << " must be a number, not '" << text << "'\n";
        return false;
    }
    *value = number;
    return true;
}
