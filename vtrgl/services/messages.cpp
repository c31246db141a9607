// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/messages.h"

#include <atomic>

namespace vtrgl {

namespace {

// Shows message boxes through the installed service and works out what a box answers when nobody
// chooses. The plain function fills a Message and hands it to the current service; with none
// installed, a fallback logs it and returns the default answer. The installed pointer is shared,
// atomic and not owned, so a service must be replaced before it is destroyed. The button table
// runs in rising code order, which decides the answer when the default is not offered.
constexpr Message::Button allButtons[] = {
    Message::Button::Ok,     Message::Button::Yes,   Message::Button::No,
    Message::Button::Abort,  Message::Button::Retry, Message::Button::Ignore,
    Message::Button::Cancel,
};

// Without a screen nobody can answer: the message goes to the log and the default stands,
// so a rule run from a tool or a test without an answerer still completes.
class LoggingMessageService final : public MessageService {
public:
    int show(const Message &message) override {
        const Message::Button answer = message.answerByDefault();
        qCWarning(lcVtrgl).noquote() << "message:" << message.caption << "-"
                                     << message.displayText() << "- answered" << code(answer);
        return code(answer);
    }
};

std::atomic<MessageService *> installed{nullptr};

} // namespace

QString Message::displayText() const {
    QString shown = text;
    shown.replace(u'|', u'\n');
    return shown;
}

Message::Buttons Message::offeredButtons() const {
    return buttons.toInt() != 0 ? buttons : Buttons(Button::Ok);
}

Message::Button Message::answerByDefault() const {
    // With Yes and No offered and the default left at Ok, Ok is not in the set, so the loop
    // answers Yes (2) before No (4).
    const Buttons offered = offeredButtons();
    if (offered.testFlag(defaultButton))
        return defaultButton;
    for (Button b : allButtons) {
        if (offered.testFlag(b))
            return b;
    }
    // The offered set is never empty, so this is reached just for a set without a button from the
    // table.
    return Button::Ok;
}

Message::Button Message::escapeAnswer() const {
    return offeredButtons().testFlag(Button::Cancel) ? Button::Cancel : answerByDefault();
}

MessageService::~MessageService() = default;

MessageService &MessageService::current() {
    static LoggingMessageService fallback;
    MessageService *service = installed.load();
    return service ? *service : fallback;
}

MessageService *MessageService::setCurrent(MessageService *service) {
    return installed.exchange(service);
}

int message(const QString &caption, const QString &text, Message::Icon icon,
            Message::Buttons buttons, Message::Button defaultButton) {
    Message m;
    m.caption = caption;
    m.text = text;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    return MessageService::current().show(m);
}

} // namespace vtrgl
