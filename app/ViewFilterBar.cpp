/*
 * Builds the viewer's filter row and separates what the user does from what the program sets.
 * Clicks, typing and choices in the list go out as signals, while the setters change the same
 * controls silently, so a receiver can write state back without setting off another round. The two
 * options and the author box exclude each other only through setOption(), which can leave both
 * options unchecked.
 */
#include "app/ViewFilterBar.h"

#include "app/Pictures.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Text on the grey bar, in the desktop's highlight-text colour.
void useBarColours(QWidget* control)
{
    // Both colours go into the control's own palette, and without a filled background the bar's
    // grey shows through.
    QPalette colours = control->palette();
    colours.setColor(QPalette::Window, TitleBar::barColor());
    colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
    control->setPalette(colours);
    control->setAutoFillBackground(false);
}

} // namespace

ViewFilterBar::ViewFilterBar(QWidget* parent)
    : TitleBar(parent), mShowAll(new QRadioButton(tr("显示全部"), this)),
      mStarterOnly(new QRadioButton(tr("只看楼主"), this)),
      mOptions(new QButtonGroup(this)), mAuthors(new QComboBox(this)),
      mHint(new QLabel(tr("按F5增加楼主显示"), this))
{
    setObjectName(QStringLiteral("viewFilterBar"));
    setPainted(false);
    addPicture(Pictures::codeIcon());
    addTitle(tr("帖子浏览"))->setObjectName(QStringLiteral("viewTitle"));
    mShowAll->setObjectName(QStringLiteral("showAllOption"));
    mStarterOnly->setObjectName(QStringLiteral("starterOnlyOption"));
    mAuthors->setObjectName(QStringLiteral("authorFilter"));
    mHint->setObjectName(QStringLiteral("addStarterHint"));
    mAuthors->setEditable(true);
    // Enter in the box must not add the typed name to the list, which holds just what setAuthors()
    // gave it.
    mAuthors->setInsertPolicy(QComboBox::NoInsert);
    mAuthors->setMinimumContentsLength(12);
    mAuthors->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The button ids are the Option values, so idClicked can be passed on as optionClicked
    // unchanged.
    mOptions->addButton(mShowAll, ShowAll);
    mOptions->addButton(mStarterOnly, StarterOnly);
    for (QWidget* onBar : {static_cast<QWidget*>(mShowAll), static_cast<QWidget*>(mStarterOnly),
                           static_cast<QWidget*>(mHint)})
        useBarColours(onBar);

    addWidget(mShowAll);
    addWidget(mStarterOnly);
    addWidget(mAuthors);
    addWidget(mHint);
    addStretch();
    // The bar is as tall as the author box needs.
    setMinimumHeight(qMax(kHeight, mAuthors->sizeHint().height() + 2));

    // idClicked comes from a user's click and not from setChecked(), which keeps setOption()
    // silent without a blocker.
    connect(mOptions, &QButtonGroup::idClicked, this, &ViewFilterBar::optionClicked);
    connect(mAuthors, &QComboBox::editTextChanged, this, &ViewFilterBar::authorTextEdited);
    connect(mAuthors, &QComboBox::activated, this,
            [this](int index) { emit authorChosen(mAuthors->itemText(index)); });
    // Depending on the focus, the key press may reach the box or its inner line edit, so both are
    // watched.
    mAuthors->installEventFilter(this);
    mAuthors->lineEdit()->installEventFilter(this);
}

QRadioButton* ViewFilterBar::option(Option option) const
{
    // NamedAuthor has no button and gives null.
    return option == ShowAll ? mShowAll : option == StarterOnly ? mStarterOnly : nullptr;
}

void ViewFilterBar::setOption(int option)
{
    // An exclusive group refuses to uncheck its checked button. With -1 or 2 both must go off, so
    // the rule is lifted for the change.
    mOptions->setExclusive(false);
    mShowAll->setChecked(option == ShowAll);
    mStarterOnly->setChecked(option == StarterOnly);
    mOptions->setExclusive(true);
}

void ViewFilterBar::setAuthors(const QStringList& authors)
{
    const QSignalBlocker quiet(mAuthors);
    // Clearing the list also empties the edit field, so a half-typed name is saved first and put
    // back at the end.
    const QString text = mAuthors->currentText();
    mAuthors->clear();
    mAuthors->addItems(authors);
    // Filling an empty box selects its first entry; -1 undoes that, so no author counts as chosen.
    mAuthors->setCurrentIndex(-1);
    mAuthors->setEditText(text);
}

void ViewFilterBar::setAuthorText(const QString& text)
{
    // Setting the text moves the cursor to the end, which would disturb someone typing in the
    // middle of a name.
    if (mAuthors->currentText() == text)
        return;
    const QSignalBlocker quiet(mAuthors);
    mAuthors->setEditText(text);
}

void ViewFilterBar::setFiltersEnabled(bool enabled)
{
    mShowAll->setEnabled(enabled);
    mStarterOnly->setEnabled(enabled);
    mAuthors->setEnabled(enabled);
}

bool ViewFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            // The current text goes out first, so the receiver knows the name before it is asked
            // to add it.
            emit authorTextEdited(mAuthors->currentText());
            emit addStarterRequested();
            // The key is used up here, so the box and any F5 handling in its parents don't see it.
            return true;
        }
    }
    return TitleBar::eventFilter(watched, event);
}
