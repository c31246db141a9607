// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace vtrgl;

using Button = Message::Button;
using Buttons = Message::Buttons;

// Shows messages through MessageBoxService and checks both the box that appears and the number
// that comes back. The call to show blocks until the box is closed, so a test first schedules its
// action with whenBoxShows; the timer then fires inside the box's own event loop and clicks a
// button or presses Escape. The metatype declarations allow Button and Buttons to be used as
// columns of the data tables.
Q_DECLARE_METATYPE(vtrgl::Message::Button)
Q_DECLARE_METATYPE(vtrgl::Message::Buttons)

namespace {

// Waits for the modal box to come up, then hands it to `act`.
void whenBoxShows(std::function<void(QMessageBox *)> act, int attempts = 200) {
    // Polls every 10 ms. With the default of 200 retries there are at most 201 looks, about two
    // seconds. The lambda is mutable so that the action can be moved on to the next try.
    QTimer::singleShot(10, [act = std::move(act), attempts]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            act(box);
        else if (attempts > 0)
            whenBoxShows(std::move(act), attempts - 1);
    });
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheMessageAndReturnsTheClickedButton_data();
    void showsTheMessageAndReturnsTheClickedButton();
    void escapeAnswers_data();
    void escapeAnswers();
};

void TestMessageBox::showsTheMessageAndReturnsTheClickedButton_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");

    // A row value must have exactly the column's type, so a single button is wrapped in Buttons.
    // The last value is the number show returns for the clicked button.
    QTest::newRow("ok") << Buttons(Button::Ok) << Button::Ok << "OK" << 1;
    // The click column is compared with the full button text, including the ampersand that marks
    // the shortcut.
    QTest::newRow("yes no cancel, no")
        << (Button::Yes | Button::No | Button::Cancel) << Button::Cancel << "&No" << 4;
    QTest::newRow("retry cancel, retry")
        << (Button::Retry | Button::Cancel) << Button::Cancel << "Retry" << 16;
    QTest::newRow("abort retry ignore, ignore")
        << (Button::Abort | Button::Retry | Button::Ignore) << Button::Retry << "Ignore" << 32;
}

void TestMessageBox::showsTheMessageAndReturnsTheClickedButton() {
    QFETCH(Buttons, buttons);
    QFETCH(Button, defaultButton);
    QFETCH(QString, click);
    QFETCH(int, answer);

    Message m;
    m.caption = "Record Update Error";
    // The bar separates lines; the box is expected to show a line break in its place.
    m.text = "First line|second line";
    m.icon = Message::Icon::Exclamation;
    m.buttons = buttons;
    m.defaultButton = defaultButton;

    QString title, text, defaultText;
    QStringList offered;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    // The callback only collects values, and the checks wait until show has returned: a failing
    // QCOMPARE in here would leave just the lambda, with the box still open. Capturing by
    // reference works because show returns before these locals go away.
    whenBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        modality = box->windowModality();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            offered.append(b->text());
            if (b->text() == click)
                target = b;
        }
        // Without a matching button the box is rejected so that show can return, and the check of
        // the offered texts then reports the failure.
        if (target)
            target->click();
        else
            box->reject();
    });

    MessageBoxService service;
    const int result = service.show(m);

    QCOMPARE(title, "Record Update Error");
    QCOMPARE(text, "First line\nsecond line");
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(modality, Qt::ApplicationModal);
    // Each button is one bit, so the number of set bits is the number of buttons: Yes, No and
    // Cancel are 2 + 4 + 64 = 70, three bits. An empty set is expected to show one button.
    QCOMPARE(offered.size(), buttons.toInt() == 0 ? 1 : qPopulationCount(uint(buttons.toInt())));
    QVERIFY2(offered.contains(click), qPrintable(offered.join(u',')));
    QVERIFY(!defaultText.isEmpty());
    QCOMPARE(result, answer);
}

void TestMessageBox::escapeAnswers_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Button>("defaultButton");
    QTest::addColumn<int>("answer");

    // Escape means Cancel when it is offered, even though No is the default here. Without Cancel
    // it gives the default, so the next row expects 2 for Yes.
    QTest::newRow("cancel offered")
        << (Button::Yes | Button::No | Button::Cancel) << Button::No << 64;
    QTest::newRow("no cancel: the default") << (Button::Yes | Button::No) << Button::Yes << 2;
    QTest::newRow("ok alone") << Buttons(Button::Ok) << Button::Ok << 1;
}

void TestMessageBox::escapeAnswers() {
    QFETCH(Buttons, buttons);
    QFETCH(Button, defaultButton);
    QFETCH(int, answer);

    Message m;
    m.caption = "Question";
    m.text = "Go on?";
    m.icon = Message::Icon::Question;
    m.buttons = buttons;
    m.defaultButton = defaultButton;

    whenBoxShows([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    MessageBoxService service;
    QCOMPARE(service.show(m), answer);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
