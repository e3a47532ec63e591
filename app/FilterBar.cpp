/*
 * Lets the user narrow the viewer to everyone, the thread starter or one author, and reports each
 * choice as a signal without filtering anything itself. The program sets the same controls through
 * the setters, which stay silent so that a shown state does not come back as a user's choice. F5
 * in the author box is caught by an event filter and reported apart.
 */
#include "app/FilterBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent), mShowAll(new QRadioButton(QStringLiteral("显示全部"), this)),
      mStarterOnly(new QRadioButton(QStringLiteral("只看楼主"), this)),
      mOptions(new QButtonGroup(this)), mCombo(new QComboBox(this)),
      mHint(new QLabel(QStringLiteral("按F5增加楼主显示"), this))
{
    setObjectName(QStringLiteral("FilterBar"));
    mShowAll->setObjectName(QStringLiteral("Ob0"));
    mStarterOnly->setObjectName(QStringLiteral("Ob1"));
    mCombo->setObjectName(QStringLiteral("Combo1"));
    mHint->setObjectName(QStringLiteral("Label1"));
    mCombo->setEditable(true);
    mCombo->setInsertPolicy(QComboBox::NoInsert);
    mCombo->setMinimumContentsLength(12);
    mOptions->addButton(mShowAll, 0);
    mOptions->addButton(mStarterOnly, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(mShowAll);
    layout->addWidget(mStarterOnly);
    layout->addWidget(mCombo);
    layout->addWidget(mHint);
    layout->addStretch(1);

    // idClicked comes from clicks and not from setChecked, which is why setOption needs no signal
    // blocker.
    connect(mOptions, &QButtonGroup::idClicked, this, &FilterBar::optionClicked);
    connect(mCombo, &QComboBox::editTextChanged, this, &FilterBar::authorTextEdited);
    connect(mCombo, &QComboBox::activated, this,
            [this](int index) { emit authorChosen(mCombo->itemText(index)); });
    // Both are watched, so F5 is caught whichever of the two the key reaches.
    mCombo->installEventFilter(this);
    mCombo->lineEdit()->installEventFilter(this);
}

QRadioButton* FilterBar::option(int index) const
{
    // Any index but 0 gives the second option, -1 included.
    return index == 0 ? mShowAll : mStarterOnly;
}

void FilterBar::setOption(int index)
{
    // An exclusive group does not let its checked button be unchecked, so -1 could not clear both
    // while it is on.
    mOptions->setExclusive(false);
    mShowAll->setChecked(index == 0);
    mStarterOnly->setChecked(index == 1);
    mOptions->setExclusive(true);
}

void FilterBar::setAuthors(const QStringList& authors)
{
    const QSignalBlocker quiet(mCombo);
    // Clearing the list also clears the edit field, and filling it selects the first author. The
    // typed text is therefore kept aside and put back after the selection is removed.
    const QString text = mCombo->currentText();
    mCombo->clear();
    mCombo->addItems(authors);
    mCombo->setCurrentIndex(-1);
    mCombo->setEditText(text);
}

void FilterBar::setAuthorText(const QString& text)
{
    // Setting even the same text would move the cursor to the end while the user types.
    if (mCombo->currentText() == text)
        return;
    const QSignalBlocker quiet(mCombo);
    mCombo->setEditText(text);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            // The text goes out first, so a directly connected receiver knows the name before it
            // hears of the key.
            emit authorTextEdited(mCombo->currentText());
            emit authorKeyDown(116);
            // Ends the key here; neither the box nor its edit field handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
