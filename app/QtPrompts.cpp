/*
 * Answers the Prompts interface with modal Qt dialogs over mParent. Each call builds its dialog on
 * the stack, runs it and turns the result into a plain value, so nothing but the parent is kept
 * between calls. File filters pass through qtFilters, whose order fileDialog uses again to number
 * the chosen filter.
 */
#include "app/QtPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {
QMessageBox::Icon qtIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Question:
        return QMessageBox::Question;
    case Prompts::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

void QtPrompts::message(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::Ok, mParent);
    // Messages carry addresses, titles and names from web pages: shown as
    // they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtPrompts::askYesNo(const QString& text, const QString& title, Default answer)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    mParent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(answer == Default::No ? QMessageBox::No : QMessageBox::Yes);
    // Closing the box or pressing Escape is not Yes, so it returns false.
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompts::inputBox(const QString& prompt, const QString& title,
                            const QString& defaultText)
{
    QInputDialog dialog(mParent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The prompt is shown as it is, like the messages; the dialog has no
    // setting for it, so its label is told directly.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // An accepted empty text and a cancelled box both come back empty.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QStringList QtPrompts::qtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // The "|" at the end of a filter leaves an empty last part without a partner, which is passed
    // over: "MDB Files(*.mdb)|*.mdb|" splits into three parts and gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt reads the patterns from the brackets, so they are added where the description lacks
        // them: "Pages|*.htm;*.html" becomes "Pages (*.htm *.html)".
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        result.append(description.endsWith(suffix) ? description
                                                   : description + QLatin1Char(' ') + suffix);
    }
    return result;
}

QString QtPrompts::fileDialog(const QString& filter, const QString& title, bool save,
                              const QString& fileName, int* filterIndex)
{
    QFileDialog dialog(mParent, title, QString(), QString());
    const QStringList filters = qtFilters(filter);
    dialog.setNameFilters(filters);
    // The program asks its own questions about existing files.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet, which saving needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // indexOf counts from 0 and gives -1 for a name not in the list, so the second filter gives 2
    // and an unknown one 0. A null filterIndex is allowed.
    if (filterIndex)
        *filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}
