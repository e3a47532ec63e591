#pragma once

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

// The viewer's filters: the options Ob(0) "显示全部" and Ob(1) "只看楼主",
// the author box Combo1 (a list of the thread's authors in which a name can
// be typed) and the hint Label1.
class FilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    QRadioButton* option(int index) const;
    QComboBox* authorBox() const { return mCombo; }
    QLabel* hint() const { return mHint; }

    // Shown state, set by the program without raising the user's events.
    void setOption(int index); // -1: neither
    void setAuthors(const QStringList& authors);
    void setAuthorText(const QString& text);

signals:
    void optionClicked(int index);
    void authorTextEdited(const QString& text);
    void authorChosen(const QString& text);
    void authorKeyDown(int keyCode); // 116 for F5

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* mShowAll;
    QRadioButton* mStarterOnly;
    QButtonGroup* mOptions;
    QComboBox* mCombo;
    QLabel* mHint;
};
