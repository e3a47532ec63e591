#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// Installs Qt's own catalogue (qtbase) for locale, so that the buttons and
// dialogs Qt provides (Yes, No, OK, Cancel, the file dialog) speak the
// desktop's language. The program's own texts are not translated. Returns
// the translator, owned by app, or null when Qt has no catalogue for the
// locale and nothing was installed.
QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale);
