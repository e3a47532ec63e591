#pragma once

#include <QString>

// The address box txtFind as the download run sees it: its text, its tag and
// the keyboard focus. The window's box is a line edit; headless runs and
// tests keep the values in memory.
class AddressBox
{
public:
    static inline const QString kHintText = QStringLiteral("输入天涯帖子链接");
    static inline const QString kHintTag = QStringLiteral("SR");

    virtual ~AddressBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString tag() const = 0;
    virtual void setTag(const QString& tag) = 0;
    virtual void setFocus() = 0;
};

class MemoryAddressBox : public AddressBox
{
public:
    QString text() const override { return mText; }
    void setText(const QString& text) override { mText = text; }
    QString tag() const override { return mTag; }
    void setTag(const QString& tag) override { mTag = tag; }
    void setFocus() override { ++focusCount; }

    int focusCount = 0;

private:
    QString mText = kHintText;
    QString mTag = kHintTag;
};
