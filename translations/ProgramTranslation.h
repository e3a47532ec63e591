#pragma once

class QCoreApplication;
class QLocale;
class QTranslator;

// The program's own texts in the desktop's language. Chinese is the
// language they are written in: a Chinese desktop (zh, whatever its
// country or script) reads them as they are; any other, the C locale
// among them, reads the English translation built into the core, which
// the window and the companion both install.
// Returns the translator installed, owned by app, or null when the texts
// stay Chinese.
QTranslator* installProgramTranslation(QCoreApplication& app, const QLocale& locale);

// Whether a desktop of this locale reads the program in Chinese.
bool readsChinese(const QLocale& locale);
