// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/messagebox.h"

#include <QApplication>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace vtrgl {

namespace {

using Button = Message::Button;

struct ButtonPair {
    Button button;
    QMessageBox::StandardButton standard;
};

// Only buttons listed here can appear, since show() walks this table and not the offered flags. A
// button offered by a message but absent here would be left out silently.
constexpr ButtonPair buttonPairs[] = {
    {Button::Ok, QMessageBox::Ok},         {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},         {Button::Abort, QMessageBox::Abort},
    {Button::Retry, QMessageBox::Retry},   {Button::Ignore, QMessageBox::Ignore},
    {Button::Cancel, QMessageBox::Cancel},
};

// The switch has no default label, so a compiler can warn when an enumerator is added; the last
// return serves a value outside the enumeration.
QMessageBox::Icon boxIcon(Message::Icon icon) {
    switch (icon) {
    case Message::Icon::None:
        return QMessageBox::NoIcon;
    case Message::Icon::Information:
        return QMessageBox::Information;
    case Message::Icon::Exclamation:
        return QMessageBox::Warning;
    case Message::Icon::Question:
        return QMessageBox::Question;
    case Message::Icon::Hand:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int MessageBoxService::show(const Message &message) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(message.caption.isEmpty() ? QGuiApplication::applicationDisplayName()
                                                 : message.caption);
    // Plain text: a "<" in a name must not turn the message into markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message.displayText());
    box.setIcon(boxIcon(message.icon));

    const Message::Buttons offered = message.offeredButtons();
    const Button byDefault = message.answerByDefault();
    const Button onEscape = message.escapeAnswer();
    // Keyed by the pointer addButton() returns, so the clicked button leads straight back to the
    // message's own answer.
    QHash<QAbstractButton *, Button> answers;
    for (const ButtonPair &pair : buttonPairs) {
        if (!offered.testFlag(pair.button))
            continue;
        QPushButton *b = box.addButton(pair.standard);
        answers.insert(b, pair.button);
        // Two separate tests, because one button may take both roles: with Yes and No offered and
        // No as both default and escape answer, No gets Enter and Escape.
        if (pair.button == byDefault)
            box.setDefaultButton(b);
        if (pair.button == onEscape)
            box.setEscapeButton(b);
    }

    if (message.beep)
        QApplication::beep();
    // A box is answered with the normal cursor, whatever work under a wait cursor asks.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    // Override cursors form a stack, so this pop must match the push above or the caller's wait
    // cursor would not come back.
    QGuiApplication::restoreOverrideCursor();
    // clickedButton() is null when the box ended without a button; the lookup then falls back to
    // the escape answer.
    return code(answers.value(box.clickedButton(), onEscape));
}

} // namespace vtrgl
