// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/startup.h"

#include "vtrptd/frame/frameprepare.h"
#include "vtrptd/frame/mainframe.h"
#include "vtrptd/tr.h"

#include "vtrgl/services/warnings.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/installation.h"
#include "vtrgl/store/serverfile.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/ui/kit/messagebox.h"
#include "vtrgl/ui/master/defaultsform.h"
#include "vtru1/utilities/tipofday.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace vtrptd {

CommandLine readCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), Tr::tr("Use DIR as the data folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption server(
        QStringLiteral("server"),
        Tr::tr("Keep the data folder's records on the PostgreSQL server CONNECTION names "
               "(\"host=... dbname=... user=...\"), then end."),
        QStringLiteral("CONNECTION"));
    parser.addOption(data);
    parser.addOption(server);
    parser.process(arguments);
    CommandLine line{parser.isSet(data) ? parser.value(data) : QDir::currentPath(), {}};
    if (parser.isSet(server))
        line.server = parser.value(server).toUtf8();
    return line;
}

QString missingDisplay(const QStringList &arguments, const QProcessEnvironment &environment) {
    QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments.at(i) == u"-platform" || arguments.at(i) == u"--platform")
            platforms = arguments.at(i + 1);
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (platforms.isEmpty())
        platforms = QStringLiteral("wayland;xcb");
    // The first platform of the list that can start is the one Qt takes; one that shows on no
    // display (offscreen, a frame buffer) always can.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name == u"xcb" ? x11 : name.startsWith(u"wayland") ? wayland : true)
            return {};
    }
    return Tr::tr("Vantorra needs a graphical session to open its windows, but DISPLAY is not "
                  "set: start it from a desktop, or set DISPLAY to an X display.");
}

static int fail(const QString &text) {
    vtrgl::message(Tr::tr("Vantorra"), text, vtrgl::Message::Icon::Hand);
    return vtrgl::fatalExitCode;
}

// Ends a start whose data cannot be worked on, as the open routine of a file does: a file of
// another kind is invalid, anything else cannot be opened.
static int refuseData(const vtrgl::Status &failure, const vtrgl::Installation &installation,
                      const QString &folder) {
    QString file =
        installation.status().ok() ? vtrgl::Database::fileName() : vtrgl::Installation::fileName();
    if (vtrgl::ServerFile server; installation.status().ok() && server.load(folder).ok())
        file = server.describe();
    vtrgl::ErrorState errors;
    errors.setCurrent(failure);
    const vtrgl::Warning warning = failure.condition == vtrgl::Condition::BadLayout
                                       ? vtrgl::Warning::InvalidFile
                                       : vtrgl::Warning::FileAccessError;
    const vtrgl::WarningResult answer = vtrgl::StandardWarning(errors, warning, file);
    vtrgl::endProgram(answer.closingMessage);
    return vtrgl::fatalExitCode;
}

// The frame's start: its set-up, then the frame window with its splash. A start that ends
// early (a first run left, data that cannot be read) ends the program with its code.
static QCoro::Task<> startFrame(vtrgl::ThreadContext &ctx, std::optional<vtrgl::FileUse> &defaults,
                                std::unique_ptr<MainFrame> &frame) {
    FirstRunWindows windows;
    if (const FrameEntry *form = frameEntry(vtrgl::DefaultsFormLauncher.procedureName()))
        windows.defaultsForm = form->start;
    const Prepared prepared = co_await FramePrepare(ctx, defaults, windows);
    if (prepared != Prepared::Ready) {
        defaults.reset();
        QCoreApplication::exit(prepared == Prepared::Failed ? vtrgl::fatalExitCode : 0);
        co_return;
    }
    // The delivered tips, for a new company and one whose tip file is empty; without them there
    // is simply no tip to show.
    vtru1::addDeliveredTips(ctx);
    frame = std::make_unique<MainFrame>(ctx);
    frame->show();
    frame->showSplash();
}

int run(QApplication &app, const QStringList &arguments) {
    // Every question and warning of the program is a box the user answers.
    vtrgl::MessageBoxService boxes;
    vtrgl::MessageService *const previous = vtrgl::MessageService::setCurrent(&boxes);
    const auto restore = qScopeGuard([previous] { vtrgl::MessageService::setCurrent(previous); });

    const QString folder = readCommandLine(arguments).folder;
    // The embedded file is damaged by the locks a network file system cannot keep.
    if (const QString network = vtrgl::Database::networkFileSystem(folder);
        !network.isEmpty() && !vtrgl::ServerFile::existsIn(folder))
        return fail(
            Tr::tr("The data folder %1 is on a network file system (%2). The records "
                   "file %3 must be on a local disk of this computer; stations on "
                   "several computers keep their records on a database server (see "
                   "\"vtrptd --server\").")
                .arg(QDir::toNativeSeparators(folder), network, vtrgl::Database::fileName()));
    // This station's hold on the data, for as long as the program runs.
    vtrgl::StationLock station;
    vtrgl::Status s = station.acquire(folder, vtrgl::StationLock::Mode::Shared);
    if (!s.ok())
        return fail(Tr::tr("The data folder %1 cannot be used.\n%2")
                        .arg(QDir::toNativeSeparators(folder), s.driverMessage));
    // Backup and restore turn this hold exclusive rather than meeting it as another station's.
    vtrgl::StationLock::setOwn(&station);
    // A server restart ends the hold's connection; another station may take the data before
    // the hold is taken again. Said once the statement that found it is over.
    vtrgl::StationLock::setLost([&app](const vtrgl::Status &why) {
        QTimer::singleShot(0, &app, [why] {
            vtrgl::message(Tr::tr("Station Hold Lost"),
                           Tr::tr("The connection to the database server was lost and this "
                                  "station cannot take its hold on the data again: %1")
                               .arg(why.driverMessage),
                           vtrgl::Message::Icon::Exclamation);
        });
    });
    const auto forget = qScopeGuard([] {
        vtrgl::StationLock::setOwn(nullptr);
        vtrgl::StationLock::setLost({});
    });
    vtrgl::Installation installation;
    vtrgl::Database db;
    s = db.open(folder, installation);
    if (!s.ok())
        return refuseData(s, installation, folder);

    // The frame's own thread: the first one, with its request pair cleared.
    vtrgl::ThreadContext ctx(db, QStringLiteral("Main"));
    std::optional<vtrgl::FileUse> defaults;
    std::unique_ptr<MainFrame> frame;
    // The program ends when its frame closes (or its start ends early), not when the last of
    // its windows closes: between the first run's windows none may be open.
    const bool quitOnLast = app.quitOnLastWindowClosed();
    app.setQuitOnLastWindowClosed(false);
    const auto restoreQuit = qScopeGuard([&] { app.setQuitOnLastWindowClosed(quitOnLast); });
    // Started from the event loop, so that a start that ends early can end it.
    QTimer::singleShot(0, &app,
                       [&] { QCoro::connect(startFrame(ctx, defaults, frame), &app, [] {}); });
    const int exitCode = app.exec();
    // Threads without a window (the alarm load) end their work before the data closes.
    const auto working = [] {
        const QList<vtrgl::SystemThread *> threads = vtrgl::SystemThread::running();
        return std::any_of(threads.cbegin(), threads.cend(),
                           [](const vtrgl::SystemThread *t) { return !t->isFinished(); });
    };
    QDeadlineTimer patience(std::chrono::seconds(5));
    while (working() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    frame.reset();
    defaults.reset();
    return exitCode;
}

} // namespace vtrptd
