// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/startup.h"

#include "vtrptd/frame/framemenu.h"
#include "vtrptd/frame/mainframe.h"
#include "vtrptd/frame/toolwindow.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/warnings.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrptd/tests/support/programdriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrptd::test;

namespace {

// The stand-in of the company defaults form: answers what the test asks for.
Response defaultsFormAnswer = Response::Completed;
// Counts the calls since firstRun() last set it to 0.
int defaultsFormCalls = 0;
// Writes no record itself, so one found after a run was made by the start-up around it.
QCoro::Task<> defaultsFormStandIn(ThreadContext &ctx) {
    ++defaultsFormCalls;
    ctx.setResponse(defaultsFormAnswer);
    co_return;
}

// One of several stations started at once: this test program started again with
// --first-start FOLDER INI GO. It prints what it meets, a line each: "waiting" for the window
// saying another station's first run is under way, "area" for the area-code question (answered
// with 555 once the file GO exists), "frame AREA|NAME" with the company defaults as the frame
// opens (the frame is closed at once), and "exit CODE" when the program has ended.
int runFirstStart(const QString &folder, const QString &ini, const QString &go) {
    QStandardPaths::setTestModeEnabled(true);
    IniFile::setDefaultPathOverride(ini);
    // The form's entry is replaced for the life of this process, so nothing puts it back.
    vtrptd::FrameEntry *form = vtrptd::frameEntry("DefaultsForm");
    form->start = [](ThreadContext &ctx) -> QCoro::Task<> {
        // The form changes the record that is already current and does not clear it, so the area
        // code stays beside the new company name. A failed put() is answered like a cancelled
        // form.
        auto &def = ctx.file<Defaults>();
        def.rec().COMPANYNAME = "Acme";
        ctx.setResponse(def.put() == Condition::Ok ? Response::Completed : Response::Cancelled);
        co_return;
    };
    QTextStream out(stdout);
    // Qt::endl flushes, so the waiting test sees each line at once instead of when a buffer fills.
    const auto say = [&out](const QString &line) { out << line << Qt::endl; };
    // The timer meets the same windows again every 20 ms; these flags keep "waiting" and "area" to
    // one line each.
    bool waiting = false, asked = false;
    // run() keeps the thread until the program ends, so the windows are worked from a timer inside
    // its event loop.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!waiting && topLevel("Waiting for Another Station")) {
            waiting = true;
            say("waiting");
        }
        if (QWidget *area = topLevel("Default Area Code")) {
            if (!asked) {
                asked = true;
                say("area");
            }
            // Until the file exists the question stays open, which holds the first run unfinished
            // and keeps the other stations waiting.
            if (QFile::exists(go)) {
                area->findChild<QLineEdit *>()->setText("555");
                QTest::mouseClick(buttonWithText(area, "&Ok"), Qt::LeftButton);
            }
        } else if (QMainWindow *main = frame()) {
            // The defaults are read through a database connection of the test's own, so the line
            // shows what is stored and not what the program holds in memory. "unreadable" means
            // the data did not open, "none" that no record could be read.
            Installation installation;
            Database db;
            QString seen = "unreadable";
            if (installation.load(folder).ok() &&
                db.open(folder, installation.ownerPassword()).ok()) {
                FileContext files(db);
                auto &def = files.file<Defaults>();
                if (def.open() == Condition::Ok && def.setPhysical() == Condition::Ok &&
                    def.next() == Condition::Ok)
                    seen = def.rec().DEFAREACODE.str() + u'|' + def.rec().COMPANYNAME.str();
                else
                    seen = "none";
            }
            say("frame " + seen);
            main->close();
        }
    });
    driver.start(20);
    const int code = vtrptd::run(*qApp, startArguments(folder));
    // The program's exit code travels in this line; the process itself returns 0.
    say("exit " + QString::number(code));
    return 0;
}

// The test's handle on such a station.
class FirstStart {
public:
    // Error output is passed on to the test's own, so the lines read back are standard output
    // alone.
    FirstStart(const QString &folder, const QString &ini, const QString &go) {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({"--first-start", folder, ini, go});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // A station gets ten seconds to end by itself and is then killed, so a hung one does not
    // outlive the test.
    ~FirstStart() {
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    // What it has said so far.
    QStringList lines() {
        // A line not yet complete stays in the process's buffer for a later call; complete ones
        // gather in m_lines, so each call returns everything said since the start.
        while (m_process.canReadLine())
            m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
        return m_lines;
    }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace

// The tests mostly run the whole program inside this process, on the one QApplication, and act on
// its windows from callbacks while run() is busy. firstStartsAtOnce() and noDisplay() start
// processes instead, because they need several stations or another environment. State shared by
// the process, such as the settings path, the form table and the end-program hook, has to be put
// back after a test changes it.
class TstStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void deleteAsksInARealBox();
    void refusedStart_data();
    void refusedStart();
    void firstRun_data();
    void firstRun();
    void firstStartsAtOnce();
    void noDisplay_data();
    void noDisplay();
    void singleInstanceFromTheMenu();
};

void TstStartup::initTestCase() {
    // Keeps the standard paths away from the user's real ones. Stations started with --first-start
    // do not pass through here and set it themselves.
    QStandardPaths::setTestModeEnabled(true);
}

void TstStartup::deleteAsksInARealBox() {
    TempData seed;
    QVERIFY(seed.ok());
    auto &seeded = seed.context().file<Terms>();
    QCOMPARE(seeded.open(), Condition::Ok);
    seeded.clear();
    seeded.rec().Terms = "Net 30";
    QCOMPARE(seeded.add(), Condition::Ok);
    // With company defaults in place the start goes to the frame without the first-run questions.
    seedDefaults(seed);
    // The test lets go of the data before the program opens the same folder.
    seed.db().close();
    const QString folder = seed.folder();
    IniFile::setDefaultPathOverride(folder + "/nimbral.ini");
    // The override holds for the whole process, and a failing check returns early, so a guard
    // clears it.
    const auto restoreIni = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });

    // Only the expected question is answered with Ok. The watcher also keeps the captions, so an
    // unexpected box fails the comparison after the run.
    BoxWatcher boxes([](const QString &caption) {
        return caption == "Confirm Delete" ? QMessageBox::Ok : QMessageBox::NoButton;
    });
    // A failed check inside the callback leaves only the callback, so this stays false unless the
    // row really went.
    bool deleted = false;
    whenFrameShown([&](QMainWindow *main) {
        QVERIFY(chooseMenu(main, "&Master Lists", "&Terms"));
        ListWindow *list = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (list = ListWindow::running("TermsList")); }));
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // The key must not be pressed before the list has loaded its one row, or there would be
        // nothing to delete.
        QVERIFY(QTest::qWaitFor([&] { return list->list()->model()->rowCount() == 1; }));
        list->activateWindow();
        list->list()->setFocus();
        QTest::keyClick(list->list(), Qt::Key_Delete);
        deleted = QTest::qWaitFor([&] { return list->list()->model()->rowCount() == 0; });
        list->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") == nullptr; }));
    });
    // If the callback gets stuck, closing every top-level window after a minute gives run() a
    // chance to return instead of hanging the test run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    });
    watchdog.start(60000);

    const int exitCode = vtrptd::run(*qApp, startArguments(folder));
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.captions, QStringList{"Confirm Delete"});
    QVERIFY(boxes.texts.constFirst().startsWith("You've selected to delete the highlighted"));
    QVERIFY(deleted);

    Installation installation;
    QCOMPARE(installation.load(folder).condition, Condition::Ok);
    // Opened afresh after the program has ended, this shows that the record left the store and not
    // just the list on screen.
    Database db;
    QCOMPARE(db.open(folder, installation.ownerPassword()).condition, Condition::Ok);
    FileContext ctx(db);
    auto &ter = ctx.file<Terms>();
    QCOMPARE(ter.open(), Condition::Ok);
    QCOMPARE(ter.records(), 0);
}

void TstStartup::refusedStart_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The caption of the second box and the message given to the end-program hook. Empty means one
    // box and no call of the hook.
    QTest::addColumn<QString>("closing");
    QTest::newRow("read-only data file")
        << "read-only"
        << "File Access Error"
        << "File (vantorra.db) could not be opened.  Error: Access denied (5)."
        << "Disk Error";
    QTest::newRow("not a data file")
        << "garbage"
        << "Invalid File"
        << "Error: (Invalid file layout (47)) accessing vantorra.db.  Press OK to end this "
           "application."
        << "Invalid File!";
    QTest::newRow("company defaults unreadable")
        << "defaults"
        << "File Access Error"
        << "File (defaults.tps) could not be opened.  Error: cannot read a record of "
           "defaults.tps (0)."
        << "Disk Error";
    QTest::newRow("settings missing beside the data")
        << "no settings"
        << "File Access Error"
        << "File (vantorra.settings) could not be opened.  Error: File not found (2)."
        << "Disk Error";
    // The station's hold on the data is the first to reach for the server.
    QTest::newRow("database server out of reach")
        << "no server"
        << "Vantorra"
        << "The data folder %1 cannot be used.\ncannot reach the database server: connection to "
           "server on socket \"/nonexistent/.s.PGSQL.5432\" failed: No such file or "
           "directory\n\tIs the server running locally and accepting connections on that socket?"
        << "";
}

// Data the program cannot work on end the start with the standard warning, in a real box.
void TstStartup::refusedStart() {
    QFETCH(QString, damage);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, closing);
    // The embedded file's own faults have no counterpart on a server, and the reverse.
    if (onServer() && (damage == "read-only" || damage == "garbage"))
        QSKIP("the records are on the server");
    if (!onServer() && damage == "no server")
        QSKIP("the records are in the folder's own file");
    TempData data;
    QVERIFY(data.ok());
    // The data must be closed before its file is damaged or the program opens it.
    data.db().close();
    const QString file = data.folder() + "/vantorra.db";
    if (damage == "no server") {
        ServerFile server;
        // The host is a socket directory that does not exist, so the connection fails on this
        // machine without a network.
        server.setParameters({{"host", "/nonexistent"}, {"dbname", "nowhere"}});
        QVERIFY(server.save(data.folder()).ok());
    }
    // Undone on every way out, skips included, so that the temporary folder can be cleared away.
    const auto restore = qScopeGuard([&] { makeWritable(file); });
    if (damage == "read-only" && !makeReadOnly(file))
        QSKIP("this system cannot make a file read-only for the user running the test");
    if (damage == "garbage") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Nothing of the old file survives the truncation, so what the program meets has no
        // database layout at all.
        f.write(QByteArray(8192, 'x'));
    }
    if (damage == "no settings")
        QVERIFY(QFile::remove(data.folder() + "/vantorra.settings"));
    // A proper record is added first, then raw SQL below the record layer puts a single zero byte,
    // as binary data, into a text field. The record is still counted but can no longer be read.
    // The embedded file needs its own statement and connection for this.
    if (damage == "defaults") {
        // A record is there but cannot be read: no first run may answer it with a new one.
        QVERIFY(data.db().open(data.folder(), data.installation().ownerPassword()).ok());
        FileContext ctx(data.db());
        auto &def = openedFile<Defaults>(ctx);
        def.clear();
        def.rec().CompanyNum = 1;
        QCOMPARE(def.add(), Condition::Ok);
        def.close();
        if (onServer()) {
            QVERIFY(data.db()
                        .exec("UPDATE \"Defaults\" SET \"COMPANYNAME\" = '\\x00'::bytea")
                        .status.ok());
            data.db().close();
        } else {
            data.db().close();
            RawConnection raw(file);
            QVERIFY(raw.exec("UPDATE Defaults SET COMPANYNAME = x'00'"));
        }
    }

    BoxWatcher boxes([](const QString &) { return QMessageBox::Ok; });
    QStringList ended;
    // The hook collects the messages in a local list, so the previous one must be back before this
    // function's variables go.
    const EndProgramHook previous =
        setEndProgramHook([&](const QString &message, int) { ended.append(message); });
    const auto restoreHook = qScopeGuard([&] { setEndProgramHook(previous); });

    QCOMPARE(vtrptd::run(*qApp, startArguments(data.folder())), fatalExitCode);
    QVERIFY(!boxes.captions.isEmpty());
    QCOMPARE(boxes.captions.constFirst(), caption);
    // Only the server text has a place for the folder; the others are compared as they stand.
    QCOMPARE(boxes.texts.constFirst(), damage == "no server" ? text.arg(data.folder()) : text);
    // value(1) gives an empty string when there was no second box, which matches an empty closing.
    QCOMPARE(boxes.texts.value(1), closing);
    QCOMPARE(ended, closing.isEmpty() ? QStringList() : QStringList{closing});
    if (damage == "defaults") {
        Database db;
        QCOMPARE(db.open(data.folder(), data.installation().ownerPassword()).condition,
                 Condition::Ok);
        FileContext ctx(db);
        // Still one record: the program took the unreadable defaults neither for an empty file nor
        // as a reason to add new ones.
        QCOMPARE(openedFile<Defaults>(ctx).records(), 1);
    }
}

void TstStartup::firstRun_data() {
    QTest::addColumn<QString>("areaButton");
    QTest::addColumn<int>("formAnswer");
    QTest::addColumn<int>("formCalls");
    QTest::addColumn<int>("records");
    // Cancelling the area code ends the start before the form is reached, hence 0 calls; the
    // form's answer plays no part.
    QTest::newRow("area code cancelled") << "&Cancel" << int(Response::Completed) << 0 << 0;
    QTest::newRow("defaults form cancelled") << "&Ok" << int(Response::Cancelled) << 1 << 0;
    QTest::newRow("completed") << "&Ok" << int(Response::Completed) << 1 << 1;
    QTest::newRow("area code taken with Enter") << "Enter" << int(Response::Completed) << 1 << 1;
}

// An empty Defaults file asks for the area code and then the defaults form; leaving either
// leaves the file empty and ends the program, and the next start asks again.
void TstStartup::firstRun() {
    QFETCH(QString, areaButton);
    QFETCH(int, formAnswer);
    QFETCH(int, formCalls);
    QFETCH(int, records);
    TempData data;
    QVERIFY(data.ok());
    data.db().close();
    IniFile::setDefaultPathOverride(data.folder() + "/nimbral.ini");
    vtrptd::FrameEntry *form = vtrptd::frameEntry("DefaultsForm");
    QVERIFY(form);
    const auto previousForm = form->start;
    form->start = defaultsFormStandIn;
    defaultsFormAnswer = Response(formAnswer);
    defaultsFormCalls = 0;
    // The form table outlives this test, so the real form goes back even when a check fails.
    const auto restore = qScopeGuard([&] {
        IniFile::setDefaultPathOverride({});
        form->start = previousForm;
    });

    // Each start: the area code window when it comes, then the frame closed when it opens.
    int areaWindows = 0;
    bool cutQuestion = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (QWidget *area = topLevel("Default Area Code")) {
            // Counts timer ticks that find the window. The same tick answers it, so it must be
            // gone by the next one for the count to stay at 1.
            ++areaWindows;
            // Wrapped, the question must still show whole at the window's width.
            const auto *question = area->findChild<QLabel *>();
            // heightForWidth() is the height the wrapped text needs at this width; a label lower
            // than that hides part of the question.
            cutQuestion = question->height() < question->heightForWidth(question->width());
            auto *code = area->findChild<QLineEdit *>();
            code->setText("555");
            if (areaButton == "Enter")
                QTest::keyClick(code, Qt::Key_Return);
            else
                QTest::mouseClick(buttonWithText(area, areaButton), Qt::LeftButton);
        } else if (QMainWindow *main = frame()) {
            main->close();
        }
    });
    driver.start(20);

    // Giving up the first run is an ordinary end: the exit code is 0 in all four rows.
    QCOMPARE(vtrptd::run(*qApp, startArguments(data.folder())), 0);
    QCOMPARE(areaWindows, 1);
    QVERIFY(!cutQuestion);
    QCOMPARE(defaultsFormCalls, formCalls);

    Installation installation;
    QCOMPARE(installation.load(data.folder()).condition, Condition::Ok);
    {
        // The block closes this connection before the program starts again on the folder.
        Database db;
        QCOMPARE(db.open(data.folder(), installation.ownerPassword()).condition, Condition::Ok);
        FileContext ctx(db);
        auto &def = openedFile<Defaults>(ctx);
        QCOMPARE(def.records(), records);
        if (records == 1) {
            QCOMPARE(def.setPhysical(), Condition::Ok);
            QCOMPARE(def.next(), Condition::Ok);
            const DefaultsRecord &r = def.rec();
            QCOMPARE(r.DEFAREACODE.str(), "555");
            QCOMPARE(r.CompanyNum, 1);
            QCOMPARE(r.CREDITLIMIT.str(), "W");
            QCOMPARE(r.LOWINVENTORY.str(), "W");
            QCOMPARE(r.ROUNDPC.str(), "C");
            QCOMPARE(r.PC6METHOD.str(), "MARKUP");
            QVERIFY(r.PRINTNAME == 1 && r.PRINTWWW == 1 && r.INVOICEAD == 1);
            QVERIFY(r.DEFAULTTOAR == 1 && r.UPDATECOSTSATINV == 1);
            QCOMPARE(r.COMPANYNAME.str(), "");
        }
    }

    // The next start asks again exactly when nothing was kept.
    areaButton = "&Cancel";
    // The timer still runs and sees the changed areaButton by reference, so a question that comes
    // again is cancelled. With a record kept, the frame opens instead, is closed, and the count
    // stays at 1; otherwise it reaches 2.
    QCOMPARE(vtrptd::run(*qApp, startArguments(data.folder())), 0);
    QCOMPARE(areaWindows, records == 1 ? 1 : 2);
}

// Three first starts at once on an empty folder: one asks the first-run questions, the others
// say that they wait for it, and every frame opens on the defaults it set.
void TstStartup::firstStartsAtOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The data gets a folder of its own, so the settings files and the go file do not lie in it
    // and the stations find it empty.
    const QString folder = dir.filePath("data");
    QVERIFY(QDir().mkpath(folder));
    if (onServer())
        QVERIFY(makeServerFolder(folder).ok());
    const QString go = dir.filePath("go");
    // Declared after dir and so destroyed before it: the stations have ended when the temporary
    // folder is removed.
    std::vector<std::unique_ptr<FirstStart>> stations;
    // Each station has its own settings file, so the data folder is what they share.
    for (int i = 0; i < 3; ++i)
        stations.push_back(std::make_unique<FirstStart>(
            folder, dir.filePath(QString("nimbral%1.ini").arg(i)), go));
    const auto said = [&](const QString &line) {
        int count = 0;
        // Counts stations, not lines: a station that repeats a line still counts once.
        for (const auto &station : stations)
            count += station->lines().contains(line) ? 1 : 0;
        return count;
    };
    // Puts what each station has said into the failure message, as their windows are in other
    // processes.
    const auto report = [&] {
        QStringList all;
        for (const auto &station : stations)
            all.append(station->lines().join(", "));
        return all.join(" / ");
    };
    QVERIFY2(QTest::qWaitFor([&] { return said("area") == 1 && said("waiting") == 2; }, 60000),
             qPrintable(report()));
    // Meanwhile no frame opens on a company half made.
    QTest::qWait(500);
    QVERIFY2(said("frame 555|Acme") == 0 && said("area") == 1, qPrintable(report()));
    // The file's existence is the signal; it is created empty and closed at once.
    QFile(go).open(QIODevice::WriteOnly);
    // Waits for the exits first, so by the next check each station has said all it will, the frame
    // line included.
    QVERIFY2(QTest::qWaitFor([&] { return said("exit 0") == 3; }, 60000), qPrintable(report()));
    QVERIFY2(said("frame 555|Acme") == 3, qPrintable(report()));
}

void TstStartup::noDisplay_data() {
    // An empty platform leaves QT_QPA_PLATFORM unset, so Qt has to choose by itself.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("no platform named") << "" << QStringList() << true;
    QTest::newRow("X named") << "xcb" << QStringList() << true;
    // The command line outranks the environment, so X is wanted here although the variable says
    // offscreen.
    QTest::newRow("X named on the command line")
        << "offscreen" << QStringList{"-platform", "xcb"} << true;
    QTest::newRow("offscreen") << "offscreen" << QStringList() << false;
    QTest::newRow("setting up a server")
        << "" << QStringList{"--server", "host=/nonexistent"} << false;
}

// Without a display the program says in one line what it needs, instead of aborting in Qt;
// the offscreen platform and setting up a server need none.
void TstStartup::noDisplay() {
    QFETCH(QString, platform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    // The real program is started from beside this test, because the test's own QApplication
    // already has a platform.
    const QString program = QCoreApplication::applicationDirPath() + "/vtrptd";
    QVERIFY(QFile::exists(program));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tester's own session would otherwise be inherited and the program would find a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    // Settings go into the temporary folder and not into the user's own.
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Anything that reads standard input meets its end at once instead of waiting for the tester.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, QStringList{"--data", dir.path()} + arguments);
    QVERIFY(process.waitForStarted());
    // A refusal must end the program, so it gets up to 30 seconds. The other rows may run on, and
    // 3 seconds are given for the message to show if it is going to.
    const bool ended = process.waitForFinished(refused ? 30000 : 3000);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (refused) {
        QVERIFY(ended);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // One line break means exactly one line of output, with no further message from Qt.
        QCOMPARE(errors.count(u'\n'), 1);
        QVERIFY2(errors.contains("needs a graphical session") && errors.contains("DISPLAY"),
                 qPrintable(errors));
    } else {
        // It runs on (the first-run question) or ends on its own terms.
        if (!ended) {
            // A killed process does not count as a normal exit, so the exit status is checked
            // below only if it ended by itself.
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(!errors.contains("graphical session"), qPrintable(errors));
        QVERIFY(!ended || process.exitStatus() == QProcess::NormalExit);
    }
}

// A second choice of a running list brings it forward; once it is closed the same choice
// opens a new one. The frame with its menus and tool window is saved as a picture.
void TstStartup::singleInstanceFromTheMenu() {
    TempData seed;
    QVERIFY(seed.ok());
    seedDefaults(seed);
    seed.db().close();
    IniFile::setDefaultPathOverride(seed.folder() + "/nimbral.ini");
    const auto restoreIni = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });

    whenFrameShown([&](QMainWindow *main) {
        auto *mainFrame = qobject_cast<vtrptd::MainFrame *>(main);
        QVERIFY(mainFrame);
        QVERIFY(mainFrame->splash());
        QVERIFY(chooseMenu(main, "&Master Lists", "&Terms"));
        // The splash is there when the frame is shown and has to go once a menu choice is made.
        QVERIFY(QTest::qWaitFor([&] { return !mainFrame->splash(); }));
        ListWindow *list = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (list = ListWindow::running("TermsList")); }));
        // The list sits in a subwindow of the workspace, and it is this host that is minimised and
        // restored.
        auto *host = qobject_cast<QMdiSubWindow *>(list->parentWidget());
        QVERIFY(host);
        QCOMPARE(host->mdiArea(), mainFrame->workspace());

        // Minimising first makes "brought forward" something the test can see: the second choice
        // has to restore the window.
        host->showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return host->isMinimized(); }));
        QVERIFY(chooseMenu(main, "&Master Lists", "&Terms"));
        QVERIFY(QTest::qWaitFor([&] { return !host->isMinimized(); }));
        // Leaves a moment for a wrongly opened second list to appear before the same window is
        // expected.
        QTest::qWait(100);
        QCOMPARE(ListWindow::running("TermsList"), list);
        // Windows the start-up opened on its own (loading the alarms) close by themselves; a
        // second list would stay.
        const auto onlyTheList = [&] {
            return QTest::qWaitFor(
                [&] { return mainFrame->workspace()->subWindowList().size() == 1; });
        };
        const auto shown = [&] {
            QStringList names;
            for (QMdiSubWindow *w : mainFrame->workspace()->subWindowList())
                names << w->widget()->objectName();
            return names.join(u", ");
        };
        QVERIFY2(onlyTheList(), qPrintable(shown()));

        // The list's form opens beside it in the workspace; the list waits meanwhile.
        QTest::mouseClick(list->button(ListDescription::Button::Insert), Qt::LeftButton);
        QMdiSubWindow *formHost = nullptr;
        // The active subwindow may still be the list's own for a while, so the wait ends when a
        // different, visible one is active.
        QVERIFY(QTest::qWaitFor([&] {
            formHost = mainFrame->workspace()->activeSubWindow();
            return formHost && formHost != host && formHost->isVisible();
        }));
        QCOMPARE(formHost->widget()->objectName(), "TermsForm");
        // The list is disabled while its form is open, and the wait further down expects it back
        // once the form is closed.
        QVERIFY(!list->isEnabled());
        formHost->close();
        QVERIFY(QTest::qWaitFor([&] { return list->isEnabled(); }));
        QVERIFY2(onlyTheList(), qPrintable(shown()));

        // F1 opens the help page of the active window.
        QTest::keyClick(list->list(), Qt::Key_F1);
        QTextBrowser *help = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // Help is a top-level window outside the workspace, so it is looked up by object name,
            // again on each try until it is visible.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "HelpWindow" && w->isVisible())
                    help = qobject_cast<QTextBrowser *>(w);
            return help != nullptr;
        }));
        QCOMPARE(help->source().fileName(), "termsbrowse.html");
        QVERIFY(help->toPlainText().contains("Delete"));
        help->close();

        // Picture of the frame, for a look.
        const QString picture = QCoreApplication::applicationDirPath() + "/frame.png";
        QVERIFY(main->grab().save(picture));

        list->close();
        QVERIFY(QTest::qWaitFor([] { return ListWindow::running("TermsList") == nullptr; }));
        // Closing the list must also take its entry out of the queue; a leftover could make the
        // next choice look for a window that is gone. The new list then accounts for the one entry
        // expected below.
        QVERIFY(globals().ThreadQueue.isEmpty());
        QVERIFY(chooseMenu(main, "&Master Lists", "&Terms"));
        QVERIFY(QTest::qWaitFor([&] { return ListWindow::running("TermsList") != nullptr; }));
        QCOMPARE(globals().ThreadQueue.size(), 1);

        // The tool window's button for a procedure not built yet starts nothing.
        QCOMPARE(mainFrame->toolWindow()->buttons().size(), 7);
    });
    QCOMPARE(vtrptd::run(*qApp, startArguments(seed.folder())), 0);
    // The frame's place is kept for the next start.
    QVERIFY(IniFile(seed.folder() + "/nimbral.ini").contains("Main", "Width"));
}

// The application object comes first because both ways on from here use it. A station's start is
// recognised by its five arguments, counting the program name, and branches off before QTest reads
// the command line, where --first-start is no option it knows.
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--first-start") == 0)
        return runFirstStart(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QString::fromLocal8Bit(argv[4]));
    TstStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
