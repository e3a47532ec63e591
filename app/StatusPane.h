#pragma once

#include "viewer/StatusLine.h"

#include <QStatusBar>

class QLabel;

class ElidedLabel;
class QProgressBar;

// The status bar: two text panels and the download progress bar. A text
// longer than its panel ends in "…", with the whole text as the tool tip.
class StatusPane : public QStatusBar, public StatusLine
{
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const override;
    void setProgressVisible(bool visible) override;
    bool progressVisible() const override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;

    QProgressBar* progressBar() const { return mProgress; }
    QLabel* panel(int panel) const;

private:
    ElidedLabel* mPanel1;
    ElidedLabel* mPanel2;
    QProgressBar* mProgress;
};
