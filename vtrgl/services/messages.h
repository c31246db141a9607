// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QFlags>
#include <QString>

namespace vtrgl {

// One message box as the system describes it. A "|" in text starts a new line.
struct VTRGL_EXPORT Message {
    // The system's return codes; a box offers a set of them.
    enum class Button : int {
        Ok = 1,
        Yes = 2,
        No = 4,
        Abort = 8,
        Retry = 16,
        Ignore = 32,
        Cancel = 64,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    // Exclamation is the "warn" icon, Question the "ask" icon, Hand the stop sign.
    enum class Icon { None, Information, Exclamation, Question, Hand };

    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Button::Ok;
    Button defaultButton = Button::Ok;
    bool beep = false;

    // The text with every "|" turned into a line feed.
    QString displayText() const;
    // OK when the set is empty.
    Buttons offeredButtons() const;
    // The default when it is offered, otherwise the first offered button in code order.
    Button answerByDefault() const;
    // Cancel when offered, otherwise the default: what Escape or closing the box answers.
    Button escapeAnswer() const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Message::Buttons)

inline int code(Message::Button b) {
    return static_cast<int>(b);
}

// Shows message boxes and returns the code of the button pressed. The program installs the
// widget box at start; tests install a scripted answerer. show() must not be re-entered
// from another thread than the GUI thread.
class VTRGL_EXPORT MessageService {
public:
    MessageService() = default;
    virtual ~MessageService();
    MessageService(const MessageService &) = delete;
    MessageService &operator=(const MessageService &) = delete;

    virtual int show(const Message &message) = 0;

    // The installed service; when none is, one that logs the message and answers the default.
    static MessageService &current();
    // Installs a service (not owned; nullptr for the fallback) and returns the previous one.
    static MessageService *setCurrent(MessageService *service);
};

// Shows a box through the current service, for rules that ask as a plain function.
VTRGL_EXPORT int message(const QString &caption, const QString &text,
                         Message::Icon icon = Message::Icon::None,
                         Message::Buttons buttons = Message::Button::Ok,
                         Message::Button defaultButton = Message::Button::Ok);

} // namespace vtrgl
