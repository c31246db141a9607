// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/windowplacement.h"
#include "vtrgl/ui/kit/workspace.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <QVBoxLayout>
#include <limits>

using namespace vtrgl;

// Checks how a window's place is written to an ini section and read back, and how the controls in
// a window follow its size. Qt Test runs init() before each row, so a row starts without an ini
// file although the temporary folder is shared. saveAndRestore goes the whole way, from a live
// window to entries to a second window. restoreFromEntries writes the entries by hand and so
// reaches missing, zero and extreme values. The resizing test leaves the ini alone and compares
// geometries with its rows.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void saveAndRestore_data();
    void saveAndRestore();
    void minimizedWindowKeepsEntries();
    void restoreFromEntries_data();
    void restoreFromEntries();
    void resizeKeepsProportions_data();
    void resizeKeepsProportions();

private:
    QTemporaryDir m_dir;
    // Replaced by init() before a test uses it; the real path needs m_dir, which is checked there
    // first.
    IniFile m_ini{QString()};
};

static const QString section = QStringLiteral("TermsForm");

void TestWindowPlacement::init() {
    QVERIFY(m_dir.isValid());
    m_ini = IniFile(m_dir.filePath("nimbral.ini"));
    // Entries left by an earlier row would stand in for the ones a later row leaves out on
    // purpose. The result is ignored because on the first run there is nothing to remove.
    QFile::remove(m_ini.path());
}

void TestWindowPlacement::saveAndRestore_data() {
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("inWorkspace");
    QTest::newRow("normal") << false << false;
    QTest::newRow("maximized") << true << false;
    QTest::newRow("normal in the workspace") << false << true;
    // Placed by the workspace, then moved and maximized by the user.
    QTest::newRow("maximized in the workspace") << true << true;
}

void TestWindowPlacement::saveAndRestore() {
    QFETCH(bool, maximized);
    QFETCH(bool, inWorkspace);
    // Lies wholly inside the 800 x 600 area (right edge at 450, bottom edge at 300), so nothing
    // has a reason to move or shrink it before it is saved.
    const QRect placed(120, 90, 330, 210);
    {
        QMdiArea area;
        area.resize(800, 600);
        if (inWorkspace) {
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            setWorkspace(&area);
        }
        // Declared after the area and before the window, so on every way out, a failed check
        // included, the window goes first, then the workspace is unset, and the area is destroyed
        // last.
        const auto leave = qScopeGuard([] { setWorkspace(nullptr); });
        QWidget window;
        placeInWorkspace(&window);
        QWidget *frame = windowFrame(&window);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        // Set before maximizing: this becomes the normal geometry that the maximized rows expect
        // to find in the entries.
        frame->setGeometry(placed);
        if (maximized)
            frame->showMaximized();
        // The window system may apply the state later, so this polls; saving too early would
        // record the wrong Maximize.
        QTRY_COMPARE(frame->isMaximized(), maximized);
        // The inner window is passed although the geometry was set on its frame: the entries must
        // describe the frame.
        QVERIFY(SaveWindowPosition(m_ini, section, &window));
    }
    // Maximized or not, the normal geometry is what is kept.
    QCOMPARE(m_ini.value(section, "Maximize"), QString(maximized ? "Yes" : "No"));
    QCOMPARE(m_ini.intValue(section, "XPosit"), placed.x());
    QCOMPARE(m_ini.intValue(section, "YPosit"), placed.y());
    QCOMPARE(m_ini.intValue(section, "Width"), placed.width());
    QCOMPARE(m_ini.intValue(section, "Height"), placed.height());

    // A plain window that starts somewhere else, so a match with the placed rectangle can come
    // from the entries alone.
    QWidget reopened;
    reopened.setGeometry(10, 10, 200, 100);
    RestoreWindowPosition(m_ini, section, &reopened);
    QCOMPARE(reopened.isMaximized(), maximized);
    QCOMPARE(reopened.normalGeometry(), placed);
}

void TestWindowPlacement::minimizedWindowKeepsEntries() {
    // Width is left out on purpose: if saving a minimized window wrote its geometry, the key would
    // appear and the last check would fail.
    QVERIFY(m_ini.setValues(section, {{"Maximize", "Yes"}, {"XPosit", "7"}}));
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    // Saving a minimized window reports success and still leaves the section as it was.
    QVERIFY(SaveWindowPosition(m_ini, section, &window));
    QCOMPARE(m_ini.value(section, "Maximize"), QString("Yes"));
    QCOMPARE(m_ini.intValue(section, "XPosit"), 7);
    QVERIFY(!m_ini.contains(section, "Width"));
}

void TestWindowPlacement::restoreFromEntries_data() {
    QTest::addColumn<QString>("entries"); // x,y,width,height,maximize; "-" = missing
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("maximized");
    // Must equal the geometry that restoreFromEntries() gives its window; rows that expect no
    // change compare with it.
    const QRect designed(40, 30, 300, 200);
    // The offscreen platform's one screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("all entries") << "100,80,320,240,No" << false << QRect(100, 80, 320, 240)
                                 << false;
    QTest::newRow("no entries") << "-,-,-,-,-" << false << designed << false;
    // An XPosit of 0 counts as no saved place at all, so the other four entries are ignored.
    QTest::newRow("XPosit 0 ignores Maximize") << "0,80,320,240,Yes" << false << designed << false;
    // A YPosit of 0 drops the place and the size, but Maximize still counts.
    QTest::newRow("YPosit 0 keeps geometry, maximizes")
        << "100,0,320,240,Yes" << false << designed << true;
    QTest::newRow("no size keeps geometry") << "100,80,-,240,No" << false << designed << false;
    QTest::newRow("fixed size is only moved")
        << "100,80,320,240,No" << true << QRect(100, 80, 300, 200) << false;
    // QRect::right() is left + width - 1, hence 319 for a width of 320: on a screen from 0 to 799
    // the window starts at 480 and ends on 799.
    QTest::newRow("off every screen comes back")
        << "5000,4000,320,240,No" << false
        << QRect(screen.right() - 319, screen.bottom() - 239, 320, 240) << false;
    QTest::newRow("larger than the screen shrinks")
        << "-50,20,5000,5000,No" << false << screen << false;
    // Adding a width or height to these limits in int would overflow, so the rows below need a
    // restore that clamps without doing so.
    const QString far = QString::number(std::numeric_limits<int>::max());
    const QString farBack = QString::number(std::numeric_limits<int>::min());
    QTest::newRow("far off every screen comes back")
        << far + u',' + far + ",320,240,No" << false
        << QRect(screen.right() - 319, screen.bottom() - 239, 320, 240) << false;
    QTest::newRow("far back, far too large")
        << farBack + u',' + farBack + u',' + far + u',' + far + ",No" << false << screen << false;
    // Each axis is brought back by itself: x moves to the right edge for the fixed width of 300,
    // while y stays at 80.
    QTest::newRow("far off, fixed size")
        << far + ",80,320,240,No" << true << QRect(screen.right() - 299, 80, 300, 200) << false;
    // The size grows to the minimum of 100 x 50 first and the place is fitted to that; fitting the
    // 1 x 1 size would leave most of the window off the screen.
    QTest::newRow("one by one grows to the window's minimum")
        << QString::number(screen.right()) + ",80,1,1,No" << false
        << QRect(screen.right() - 99, 80, 100, 50) << false;
    QTest::newRow("fixed size off screen keeps its size")
        << "-900,100,320,240,No" << true << QRect(screen.left(), 100, 300, 200) << false;
}

void TestWindowPlacement::restoreFromEntries() {
    QFETCH(QString, entries);
    QFETCH(bool, fixedSize);
    QFETCH(QRect, expected);
    QFETCH(bool, maximized);
    // In the order of the comma-separated values of a row; the loop pairs them by index.
    const QStringList keys = {"XPosit", "YPosit", "Width", "Height", "Maximize"};
    const QStringList values = entries.split(',');
    for (int i = 0; i < keys.size(); ++i) {
        // A "-" leaves the key out of the section, which is a different case from writing an empty
        // or zero value.
        if (values.at(i) != "-")
            QVERIFY(m_ini.setValue(section, keys.at(i), values.at(i)));
    }
    QWidget window;
    window.setGeometry(40, 30, 300, 200);
    window.setMinimumSize(100, 50);
    if (fixedSize)
        window.setFixedSize(300, 200);
    RestoreWindowPosition(m_ini, section, &window);
    QCOMPARE(window.isMaximized(), maximized);
    QCOMPARE(window.normalGeometry(), expected);
}

void TestWindowPlacement::resizeKeepsProportions_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("ok");
    QTest::addColumn<QRect>("group");
    QTest::addColumn<QRect>("inGroup");
    QTest::newRow("as designed") << QSize(400, 300) << QRect(10, 20, 100, 30)
                                 << QRect(200, 150, 180, 120) << QRect(15, 25, 60, 20);
    QTest::newRow("twice the size") << QSize(800, 600) << QRect(20, 40, 200, 60)
                                    << QRect(400, 300, 360, 240) << QRect(30, 50, 120, 40);
    // The two factors are independent: x and width double while y and height stay.
    QTest::newRow("twice the width") << QSize(800, 300) << QRect(20, 20, 200, 30)
                                     << QRect(400, 150, 360, 120) << QRect(30, 25, 120, 20);
    // Factors 0.6675 and 0.75; halves round away from zero: 200 x 0.6675 = 133.5 gives 134.
    QTest::newRow("smaller, rounded") << QSize(267, 225) << QRect(7, 15, 67, 23)
                                      << QRect(134, 113, 120, 90) << QRect(10, 19, 40, 15);
}

void TestWindowPlacement::resizeKeepsProportions() {
    QFETCH(QSize, size);
    QWidget window;
    window.resize(400, 300);
    auto *ok = new QPushButton("OK", &window);
    ok->setGeometry(10, 20, 100, 30);
    auto *group = new QGroupBox("Group", &window);
    group->setGeometry(200, 150, 180, 120);
    auto *inGroup = new QPushButton("Cancel", group);
    inGroup->setGeometry(15, 25, 60, 20);
    // A layout's widgets are the layout's business.
    auto *panel = new QWidget(&window);
    panel->setGeometry(10, 100, 150, 40);
    auto *laidOut = new QPushButton("Help", panel);
    (new QVBoxLayout(panel))->addWidget(laidOut);

    // Created while the window has its designed 400 x 300 and the children their designed places,
    // which are what the later factors refer to.
    new ProportionalResizer(&window);
    // Sized before it shows, as a restored position is; then resized on screen below.
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.size(), size);
    QTEST(ok->geometry(), "ok");
    QTEST(group->geometry(), "group");
    QTEST(inGroup->geometry(), "inGroup");
    // The button must still fill its panel between the margins, which shows that the layout placed
    // it and not the scaling.
    const QMargins margins = panel->layout()->contentsMargins();
    QCOMPARE(laidOut->width(), panel->width() - margins.left() - margins.right());

    // Back to the designed size, back to the designed layout.
    window.resize(400, 300);
    // Scaling must start from the designed geometry, not from the last rounded one: in the 267 x
    // 225 row the OK button is 23 high, and 23 / 0.75 would come back as 31 instead of 30.
    QTRY_COMPARE(window.size(), QSize(400, 300));
    QCOMPARE(ok->geometry(), QRect(10, 20, 100, 30));
    QCOMPARE(inGroup->geometry(), QRect(15, 25, 60, 20));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
