#pragma once

#include "app/TitleBar.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

// The viewer's bar "帖子浏览" with its filters: the options "显示全部" and
// "只看楼主", the author box (a list of the thread's authors in which a name
// can be typed) and the hint for F5.
class ViewFilterBar : public TitleBar
{
    Q_OBJECT
public:
    // The options, and the view of the author named in the box, when
    // neither option is checked.
    enum Option { ShowAll = 0, StarterOnly = 1, NamedAuthor = 2 };

    explicit ViewFilterBar(QWidget* parent = nullptr);

    QRadioButton* option(Option option) const;
    QComboBox* authorBox() const { return mAuthors; }
    QLabel* hint() const { return mHint; }

    // Shown state, set by the program without raising the user's events.
    void setOption(int option); // -1 or NamedAuthor: neither
    void setAuthors(const QStringList& authors);
    void setAuthorText(const QString& text);
    // The options and the author box together.
    void setFiltersEnabled(bool enabled);

signals:
    void optionClicked(int option);
    void authorTextEdited(const QString& text);
    void authorChosen(const QString& text);
    // F5 in the author box, after authorTextEdited with the box's text.
    void addStarterRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* mShowAll;
    QRadioButton* mStarterOnly;
    QButtonGroup* mOptions;
    QComboBox* mAuthors;
    QLabel* mHint;
};
