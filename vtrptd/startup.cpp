// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/startup.h"

#include "vtrptd/tr.h"

#include "vtrgl/services/warnings.h"
#include "vtrgl/store/database.h"
#include "vtrgl/store/installation.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/ui/master/codelists.h"
#include "vtrgl/ui/messagebox.h"
#include "vtrgl/ui/singleinstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScopeGuard>

namespace vtrptd {

QString dataFolder(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), Tr::tr("Use DIR as the data folder."),
                                  QStringLiteral("DIR"));
    parser.addOption(data);
    parser.process(arguments);
    return parser.isSet(data) ? parser.value(data) : QDir::currentPath();
}

static int fail(const QString &text) {
    vtrgl::message(Tr::tr("Vantorra"), text, vtrgl::Message::Icon::Hand);
    return vtrgl::fatalExitCode;
}

// Ends a start whose data cannot be worked on, as the open routine of a file does: a file of
// another kind is invalid, anything else cannot be opened.
static int refuseData(const vtrgl::Status &failure, const vtrgl::Installation &installation) {
    const QString file =
        installation.status().ok() ? vtrgl::Database::fileName() : vtrgl::Installation::fileName();
    vtrgl::ErrorState errors;
    errors.setCurrent(failure);
    const vtrgl::Warning warning = failure.condition == vtrgl::Condition::BadLayout
                                       ? vtrgl::Warning::InvalidFile
                                       : vtrgl::Warning::FileAccessError;
    const vtrgl::WarningResult answer = vtrgl::StandardWarning(errors, warning, file);
    vtrgl::endProgram(answer.closingMessage);
    return vtrgl::fatalExitCode;
}

namespace {
// Closing the main window first closes the windows of every running thread; a thread that is
// waiting on one of its forms keeps the program open until the user deals with that form.
class FrameCloser : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Close)
            return false;
        for (vtrgl::SystemThread *thread : vtrgl::SystemThread::running())
            for (QWidget *window : thread->windows())
                window->close();
        for (vtrgl::SystemThread *thread : vtrgl::SystemThread::running()) {
            if (thread->isWaiting()) {
                event->ignore();
                return true;
            }
        }
        Q_UNUSED(watched);
        return false;
    }
};
} // namespace

int run(QApplication &app, const QStringList &arguments) {
    // Every question and warning of the program is a box the user answers.
    vtrgl::MessageBoxService boxes;
    vtrgl::MessageService *const previous = vtrgl::MessageService::setCurrent(&boxes);
    const auto restore = qScopeGuard([previous] { vtrgl::MessageService::setCurrent(previous); });

    const QString folder = dataFolder(arguments);
    // This station's hold on the data, for as long as the program runs.
    vtrgl::StationLock station;
    vtrgl::Status s = station.acquire(folder, vtrgl::StationLock::Mode::Shared);
    if (!s.ok())
        return fail(Tr::tr("The data folder %1 cannot be used.\n%2")
                        .arg(QDir::toNativeSeparators(folder), s.driverMessage));
    vtrgl::Installation installation;
    vtrgl::Database db;
    s = db.open(folder, installation);
    if (!s.ok())
        return refuseData(s, installation);

    QMainWindow frame;
    frame.setWindowTitle(Tr::tr("Vantorra"));
    // The master lists that exist so far, each a single-instance window on its own thread.
    QMenu *lists = frame.menuBar()->addMenu(Tr::tr("&Master Lists"));
    const struct {
        const char *text;
        vtrgl::SystemThread::Procedure procedure;
    } items[] = {{QT_TRANSLATE_NOOP("vtrptd", "Product &Groups"), vtrgl::GroupsBrowse},
                 {QT_TRANSLATE_NOOP("vtrptd", "&Salespeople"), vtrgl::SalespeopleBrowse},
                 {QT_TRANSLATE_NOOP("vtrptd", "S&hipping Methods"), vtrgl::BrowseShipVia},
                 {QT_TRANSLATE_NOOP("vtrptd", "&Terms"), vtrgl::TermsBrowse}};
    for (const auto &item : items) {
        const auto procedure = item.procedure;
        lists->addAction(Tr::tr(item.text), &frame,
                         [&db, procedure] { vtrgl::startSingleInstance(db, procedure); });
    }
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1024, 700);
    FrameCloser closer(&frame);
    frame.installEventFilter(&closer);
    frame.show();
    return app.exec();
}

} // namespace vtrptd
