// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

namespace vtrgl::test {

namespace {

// Stands in for the user while it lives: messages come to show(), which records them and answers
// questions from a script queued with answer(). Notices get their default answer and use up no
// script entry. Mismatches and leftover answers fail the running test.
bool isQuestion(const Message &message) {
    const int offered = message.offeredButtons().toInt();
    // Clearing the lowest bit leaves something only if several buttons are offered: 4 & 3 is 0, a
    // notice, while 6 & 5 is 4, a question.
    return (offered & (offered - 1)) != 0;
}

} // namespace

ScriptedAnswerer::ScriptedAnswerer()
    : m_previous(MessageService::setCurrent(this)) {}

ScriptedAnswerer::~ScriptedAnswerer() {
    // Putting the previous service back lets answerers nest, provided the inner one goes first.
    MessageService::setCurrent(m_previous);
    // A test that already failed may stop before its questions come.
    if (!m_script.isEmpty() && !QTest::currentTestFailed())
        fail(QStringLiteral("%1 scripted answer(s) never asked for").arg(m_script.size()));
}

ScriptedAnswerer &ScriptedAnswerer::answer(Message::Button button, const QString &caption) {
    m_script.append({button, caption});
    return *this;
}

int ScriptedAnswerer::show(const Message &message) {
    m_messages.append(message);
    if (!isQuestion(message))
        return code(message.answerByDefault());

    const QString shown = QStringLiteral("\"%1\": \"%2\"").arg(message.caption, message.text);
    if (m_script.isEmpty()) {
        fail(QStringLiteral("unexpected question ") + shown);
        // The default answer lets the code under test carry on after the failure.
        return code(message.answerByDefault());
    }
    // Taken off even if it does not match, so each question uses one entry.
    const Entry entry = m_script.takeFirst();
    if (!entry.caption.isEmpty() && entry.caption != message.caption)
        fail(QStringLiteral("expected a question captioned \"%1\", got ").arg(entry.caption) +
             shown);
    if (!message.offeredButtons().testFlag(entry.button))
        fail(QStringLiteral("scripted answer %1 is not offered by ").arg(code(entry.button)) +
             shown);
    return code(entry.button);
}

void ScriptedAnswerer::fail(const QString &error) {
    m_errors.append(error);
    // qFail() marks the test failed but does not end it.
    QTest::qFail(qPrintable(QStringLiteral("ScriptedAnswerer: ") + error), __FILE__, __LINE__);
}

QStringList ScriptedAnswerer::captions() const {
    QStringList out;
    for (const Message &m : m_messages)
        out.append(m.caption);
    return out;
}

QStringList ScriptedAnswerer::texts() const {
    QStringList out;
    for (const Message &m : m_messages)
        out.append(m.text);
    return out;
}

} // namespace vtrgl::test
