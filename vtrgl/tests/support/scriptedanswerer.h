// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/messages.h"

#include <QList>
#include <QStringList>

namespace vtrgl::test {

// The message service of a test: installed for its lifetime (the previous one comes back
// when it goes), it records every message and answers questions from a script.
// A box with a single button is answered with it and takes nothing from the script; a box
// with a choice takes the next scripted answer. A question nobody scripted, an answer the box
// does not offer, a caption other than the one scripted, or answers left unused at the end
// fail the running test (and are kept in errors()); an unscripted question gets the default.
class ScriptedAnswerer final : public MessageService {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;

    // The next question is answered with `button`; when caption is given, it must be its caption.
    ScriptedAnswerer &answer(Message::Button button, const QString &caption = {});

    int show(const Message &message) override;

    const QList<Message> &messages() const { return m_messages; }
    QStringList captions() const; // of every box shown, in order
    QStringList texts() const;
    Message last() const { return m_messages.isEmpty() ? Message{} : m_messages.constLast(); }
    qsizetype pending() const { return m_script.size(); }
    const QStringList &errors() const { return m_errors; }
    void clear() { m_messages.clear(); }

private:
    struct Entry {
        Message::Button button;
        QString caption;
    };
    void fail(const QString &error);

    MessageService *m_previous = nullptr;
    QList<Entry> m_script;
    QList<Message> m_messages;
    QStringList m_errors;
};

} // namespace vtrgl::test
