// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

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
};

QTEST_MAIN(TstWorkspace)
#include "tst_workspace.moc"
