// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/frameprepare.h"

#include "vtrptd/tr.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/phone.h"
#include "vtrgl/services/warnings.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/ui/kit/windowplacement.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vtrptd {

using namespace vtrgl;

void readTipSettings(const IniFile &ini, Globals &globals) {
    const QString section = QStringLiteral("Defaults");
    // Exactly "True": the file has always been read that way, so "true" is off.
    globals.MessageOfDay = ini.value(section, QStringLiteral("TipOfDay"), QStringLiteral("True")) ==
                                   QLatin1String("True")
                               ? 1
                               : 0;
    if (globals.MessageOfDay == 1)
        globals.MODPosition = ini.intValue(section, QStringLiteral("MODPosition"), 1);
}

std::optional<QString> loginName() {
#ifdef Q_OS_WIN
    wchar_t name[257];
    DWORD size = 257;
    if (!GetUserNameW(name, &size) || size == 0)
        return std::nullopt;
    return QString::fromWCharArray(name, int(size) - 1);
#else
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return std::nullopt;
    return QString::fromLocal8Bit(found->pw_name);
#endif
}

QString userIdentity(const std::optional<QString> &login) {
    QString name = login.value_or(QString());
    while (name.endsWith(u' '))
        name.chop(1);
    name = name.toUpper().left(20);
    return name.trimmed().isEmpty() ? QStringLiteral("DEFAULT") : name;
}

void primeFirstRunDefaults(DefaultsRecord &record) {
    record.CompanyNum = 1;
    record.PRINTNAME = 1;
    record.PRINTADDRESS = 1;
    record.PRINTPHONE = 1;
    record.PRINTEMAIL = 1;
    record.PRINTWWW = 1;
    record.CREDITLIMIT = "W";
    record.LOWINVENTORY = "W";
    record.ROUNDPC = "C";
    record.DEFAULTTOAR = 1;
    record.UPDATECOSTSATINV = 1;
    for (auto *method : {&record.PC1METHOD, &record.PC2METHOD, &record.PC3METHOD, &record.PC4METHOD,
                         &record.PC5METHOD, &record.PC6METHOD})
        *method = "MARKUP";
    record.INVOICEAD = 1;
}

namespace {

class AreaCodeWindow : public QWidget {
public:
    // Kept above other windows: stations started meanwhile must not hide the question.
    AreaCodeWindow()
        : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
        setWindowTitle(Tr::tr("Default Area Code"));
        auto *text = new QLabel(Tr::tr("Please enter your default area code (or the area code "
                                       "that you use most).  This is used to complete phone "
                                       "number entry when 7 digits are entered."));
        text->setWordWrap(true);
        m_code = new QLineEdit;
        m_code->setMaxLength(3);
        auto *fields = new QFormLayout;
        fields->addRow(Tr::tr("Default Area Code:"), m_code);
        auto *buttons = new QDialogButtonBox;
        auto *ok = buttons->addButton(Tr::tr("&Ok"), QDialogButtonBox::AcceptRole);
        auto *cancel = buttons->addButton(Tr::tr("&Cancel"), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] {
            // Every 7-digit number typed later takes this code: it must be one they can carry.
            if (!acceptAreaCode(m_code->text())) {
                m_code->setFocus();
                m_code->selectAll();
                return;
            }
            m_accepted = true;
            close();
        });
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
        // A plain widget has no default button of its own: Enter in the entry is Ok.
        connect(m_code, &QLineEdit::returnPressed, ok, &QPushButton::click);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addLayout(fields);
        layout->addWidget(buttons);
        // The wrapped text is as tall as the width it is given, which the plain hint ignores.
        resize(360, std::max(heightForWidth(360), sizeHint().height()));
    }
    bool accepted() const { return m_accepted; }
    QString code() const { return m_code->text().leftJustified(3, u' ', true); }

private:
    QLineEdit *m_code;
    bool m_accepted = false;
};

const QString areaCodeSection = QStringLiteral("EnterDefaultAreaCode");

// Says that another station's first run is under way, and closes once `take` gets its hold
// (tried every half second) or the user cancels.
class FirstRunWaitWindow : public QWidget {
public:
    explicit FirstRunWaitWindow(std::function<bool()> take)
        : QWidget(nullptr, Qt::Dialog | Qt::WindowDoesNotAcceptFocus)
        , m_take(std::move(take)) {
        // Below the other station's questions, and without taking the keyboard from them.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(Tr::tr("Waiting for Another Station"));
        auto *text = new QLabel(Tr::tr("Another station is setting up the company defaults of "
                                       "these data for the first time.  Vantorra opens as soon "
                                       "as that station has finished."));
        text->setWordWrap(true);
        auto *buttons = new QDialogButtonBox;
        auto *cancel = buttons->addButton(Tr::tr("&Cancel"), QDialogButtonBox::RejectRole);
        connect(cancel, &QPushButton::clicked, this, &QWidget::close);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(buttons);
        resize(360, sizeHint().height());
        // Clear of the area-code question, which comes up in the middle of the screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            move(room.center().x() - width() / 2,
                 room.top() + room.height() * 3 / 4 - height() / 2);
        }
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (m_take()) {
                m_taken = true;
                close();
            }
        });
        m_poll.start(500);
    }
    bool taken() const { return m_taken; }

private:
    std::function<bool()> m_take;
    QTimer m_poll;
    bool m_taken = false;
};

} // namespace

QCoro::Task<QString> EnterDefaultAreaCode(ThreadContext &ctx) {
    AreaCodeWindow window;
    RestoreWindowPosition(IniFile(), areaCodeSection, &window);
    co_await callWindow(ctx, &window);
    SaveWindowPosition(IniFile(), areaCodeSection, &window);
    ctx.setResponse(window.accepted() ? Response::Completed : Response::Cancelled);
    co_return window.code();
}

QCoro::Task<bool> WaitForFirstRun(ThreadContext &ctx, std::function<bool()> take) {
    FirstRunWaitWindow window(std::move(take));
    co_await callWindow(ctx, &window);
    co_return window.taken();
}

namespace {

// Leaves the first run: the record it added goes, whatever else the file may hold by now
// (another station's first run, say).
void dropFirstRunRecord(File<Defaults> &def, const Position &added) {
    if (def.reset(added) == Condition::Ok && def.next() == Condition::Ok &&
        def.recordId() == added.rid)
        def.remove();
}

} // namespace

QCoro::Task<Prepared> FramePrepare(ThreadContext &ctx, std::optional<FileUse> &defaults,
                                   FirstRunWindows windows) {
    defaults.emplace(ctx);
    File<Defaults> &def = defaults->use<Defaults>();
    if (!defaults->ok())
        co_return Prepared::Failed;

    readTipSettings(IniFile(), globals());
    globals().UserID = userIdentity(loginName());

    // Another station's first run adds its record before its questions are answered: the
    // defaults are read only while no first run is under way, and a first run keeps the hold
    // until it is done.
    StationLock firstRun(StationLock::Purpose::FirstRun);
    const QString folder = ctx.database().folder();
    Status held = firstRun.acquire(folder, StationLock::Mode::Exclusive);
    if (held.condition == Condition::AccessDenied) {
        const bool taken = co_await windows.waitForFirstRun(ctx, [&] {
            held = firstRun.acquire(folder, StationLock::Mode::Exclusive);
            return held.condition != Condition::AccessDenied;
        });
        if (!taken)
            co_return Prepared::Cancelled;
    }
    if (!held.ok()) {
        ctx.setLastError(held);
        const WarningResult answer = ctx.warning(
            Warning::FileAccessError, StationLock::fileName(StationLock::Purpose::FirstRun));
        endProgram(answer.fatal ? answer.closingMessage : Tr::tr("Disk Error"));
        co_return Prepared::Failed;
    }

    ctx.rcLong = GETCOMPANYDEFAULTS(ctx, 1);
    if (ctx.rcLong == 0)
        co_return Prepared::Ready;
    // Only an empty file is a first run: a record that cannot be read must never be answered
    // with a new one.
    const Status read = def.status();
    if (read.condition != Condition::NoRecord || def.records() != 0) {
        ctx.setLastError(read.ok() ? def.status() : read);
        const WarningResult answer = ctx.warning(Warning::FileAccessError, def.def().physicalName);
        endProgram(answer.fatal ? answer.closingMessage : Tr::tr("Disk Error"));
        co_return Prepared::Failed;
    }

    def.clear();
    primeFirstRunDefaults(def.rec());
    def.add();
    const Position added = def.position();
    def.reset(added);
    def.next();

    const QString code = co_await windows.areaCode(ctx);
    if (ctx.response() == Response::Cancelled) {
        dropFirstRunRecord(def, added);
        co_return Prepared::Cancelled;
    }
    def.rec().DEFAREACODE = code;
    def.put();

    if (windows.defaultsForm) {
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::None);
        co_await windows.defaultsForm(ctx);
        if (ctx.response() == Response::Cancelled) {
            dropFirstRunRecord(def, added);
            co_return Prepared::Cancelled;
        }
    }
    ctx.rcLong = GETCOMPANYDEFAULTS(ctx, 1);
    co_return Prepared::Ready;
}

} // namespace vtrptd
