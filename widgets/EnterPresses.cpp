/*
 * An event filter on the button turns a press of Return or the keypad's Enter into click() and
 * keeps the key from going further.
 */
#include "widgets/EnterPresses.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {
class EnterPresses : public QObject
{
public:
    // As a child of the button the filter is deleted with it, so the reference stays valid.
    explicit EnterPresses(QAbstractButton& button) : QObject(&button), mButton(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &mButton && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A held key presses once, as a held Space does.
                if (!key->isAutoRepeat())
                    mButton.click();
                // Repeats are consumed too, so a held key does not travel on to the button or its
                // parents.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton& mButton;
};
} // namespace

void pressWithEnter(QAbstractButton& button)
{
    button.installEventFilter(new EnterPresses(button));
}
