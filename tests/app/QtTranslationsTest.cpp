#include "translations/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the translator out again when the test ends, so that the tests
// after it see Qt's texts in English.
struct Installed
{
    explicit Installed(const QLocale& locale) : translator(installQtTranslations(*qApp, locale)) {}
    ~Installed()
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator* translator;
};

// The buttons of a message box made while the translator is installed.
QStringList buttonTexts()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                           QMessageBox::Cancel);
    QStringList texts;
    for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
        texts << box.button(button)->text();
    return texts;
}

// The cancel button of Qt's own file dialog, the one the program shows
// where the desktop offers none.
QString fileDialogCancel()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons && buttons->button(QDialogButtonBox::Cancel)
               ? buttons->button(QDialogButtonBox::Cancel)->text()
               : QString();
}

const QStringList kEnglish = {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("OK"),
                              QStringLiteral("Cancel")};

TEST(QtTranslationsTest, ChineseDesktopGetsQtsButtonsInChinese)
{
    // What each button's text holds, in Yes, No, OK, Cancel order.
    const struct
    {
        QLocale locale;
        QStringList words;
    } cases[] = {
        {QLocale(QStringLiteral("zh_CN")),
         {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("确定"),
          QStringLiteral("取消")}},
        {QLocale(QStringLiteral("zh_TW")),
         {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("確定"),
          QStringLiteral("取消")}},
    };
    ASSERT_EQ(buttonTexts(), kEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        Installed installed{c.locale};
        ASSERT_NE(installed.translator, nullptr);
        const QStringList texts = buttonTexts();
        ASSERT_EQ(texts.size(), c.words.size());
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(texts[i].contains(c.words[i])) << texts[i].toStdString();
            EXPECT_NE(texts[i], kEnglish[i]);
        }
        EXPECT_TRUE(fileDialogCancel().contains(c.words[3])) << fileDialogCancel().toStdString();
    }
    // Taken out again: English as before.
    EXPECT_EQ(buttonTexts(), kEnglish);
    EXPECT_EQ(fileDialogCancel(), QStringLiteral("Cancel"));
}

TEST(QtTranslationsTest, EnglishAndUncataloguedDesktopsKeepEnglish)
{
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale::c(),
                                  QLocale(QLocale::Zulu, QLocale::SouthAfrica)}) {
        SCOPED_TRACE(locale.name().toStdString());
        Installed installed{locale};
        EXPECT_EQ(buttonTexts(), kEnglish);
        EXPECT_EQ(fileDialogCancel(), QStringLiteral("Cancel"));
    }
}

} // namespace
