#pragma once

#include <QString>

// The status bar's two panels and the progress bar, as the logic sees them.
class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual void setPanelText(int panel, const QString& text) = 0; // panel 1 or 2
    virtual QString panelText(int panel) const = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual bool progressVisible() const = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
};

// A status line that only remembers what it was told: for headless runs and
// tests.
class MemoryStatusLine : public StatusLine
{
public:
    void setPanelText(int panel, const QString& text) override
    {
        (panel == 1 ? panel1 : panel2) = text;
    }
    QString panelText(int panel) const override { return panel == 1 ? panel1 : panel2; }
    void setProgressVisible(bool visible) override { progressShown = visible; }
    bool progressVisible() const override { return progressShown; }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressValue(int value) override { progressValue = value; }

    QString panel1;
    QString panel2;
    bool progressShown = false;
    int progressMaximum = 100;
    int progressValue = 0;
};
