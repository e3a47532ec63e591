#pragma once

class FlatPushButton;
class QString;
class QWidget;

// A button of the options and about dialogs: the flat push button in the
// dialogs' font, at least as wide as twelve letters x, so that "OK"
// and "Cancel" stand as wide as each other, as they were designed.
FlatPushButton* makeDialogButton(const QString& caption, QWidget* parent);
