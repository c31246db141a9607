// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/workspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>

using namespace vtrgl;

class TstWorkspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowComesUpInside_data() {
        QTest::addColumn<QRect>("given");
        QTest::newRow("past the edge") << QRect(350, 250, 200, 100);
        QTest::newRow("larger than the workspace") << QRect(10, 10, 900, 700);
    }
    // A window a thread shows comes up whole inside the frame's workspace.
    void windowComesUpInside() {
        QFETCH(QRect, given);
        QMdiArea area;
        area.resize(500, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        setWorkspace(&area);
        QWidget window;
        window.setMinimumSize(100, 60);
        window.setGeometry(given);
        placeInWorkspace(&window);
        window.show();
        QWidget *frame = windowFrame(&window);
        QVERIFY(frame != &window);
        QTRY_VERIFY(frame->isVisible());
        const QRect room = area.viewport()->rect();
        QTRY_VERIFY2(room.contains(frame->geometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(frame->x())
                                    .arg(frame->y())
                                    .arg(frame->width())
                                    .arg(frame->height()) +
                                QStringLiteral(" in %1x%2").arg(room.width()).arg(room.height())));
        setWorkspace(nullptr);
    }

    // A window built at fixed places for its designed size, without a layout to hint it, comes
    // up at that size and place.
    void windowKeepsItsDesignedSize() {
        QMdiArea area;
        area.resize(500, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        setWorkspace(&area);
        QWidget window;
        window.setGeometry(30, 20, 300, 200);
        placeInWorkspace(&window);
        window.show();
        QWidget *frame = windowFrame(&window);
        QTRY_VERIFY(frame->isVisible());
        QCOMPARE(window.size(), QSize(300, 200));
        QCOMPARE(frame->pos(), QPoint(30, 20));
        setWorkspace(nullptr);
    }

    // A window that nobody sized (a small dialog of a layout) comes up at its layout's size,
    // not at the toolkit's default.
    void unsizedWindowTakesItsLayoutsSize() {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        setWorkspace(&area);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        placeInWorkspace(&window);
        window.show();
        QTRY_VERIFY(windowFrame(&window)->isVisible());
        // Give or take the sub-window's frame.
        const QSize slack = window.size() - window.sizeHint();
        QVERIFY2(slack.width() >= 0 && slack.width() <= 8 && slack.height() >= 0 &&
                     slack.height() <= 8,
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        setWorkspace(nullptr);
    }

    // The field a window chose before it was shown keeps the keyboard once the workspace has
    // taken the window in: typing goes there without a click.
    void chosenFieldKeepsTheKeyboard() {
        QMdiArea area;
        area.resize(500, 400);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        setWorkspace(&area);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit;
        auto *chosen = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(chosen);
        chosen->setFocus();
        placeInWorkspace(&window);
        window.show();
        QTRY_COMPARE(QApplication::focusWidget(), chosen);
        QTest::keyClicks(QApplication::focusWidget(), "Net 30");
        QCOMPARE(chosen->text(), "Net 30");
        setWorkspace(nullptr);
    }
};

QTEST_MAIN(TstWorkspace)
#include "tst_workspace.moc"
