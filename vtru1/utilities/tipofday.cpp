// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilities/tipofday.h"

#include "vtrgl/records/tipofday.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/writepath.h"

#include <QFile>

namespace vtru1 {

using namespace vtrgl;

namespace {
// Steps through numbered tips and fills an empty tip file from a text resource. nextTip and
// saveTipSettings share the global MODPosition, which after a successful nextTip holds the number
// to try next, not the one just read. addDeliveredTips numbers the texts of deliveredTips from 1,
// the number nextTip falls back to.
const QString section = QStringLiteral("Defaults");

// The buffer is cleared first, so the number is the one field set when the record is looked up.
Condition readTip(File<TipOfDay> &tips, Long id) {
    tips.clear();
    tips.rec().TipID = id;
    return tips.get(TipOfDay::ByTipID);
}
} // namespace

bool nextTip(ThreadContext &ctx, bool opening) {
    Globals &g = globals();
    if (opening && g.MODPosition == 0)
        g.MODPosition = 1;
    FileUse files(ctx);
    File<TipOfDay> &tips = files.use<TipOfDay>();
    if (!files.ok())
        return false;
    // With tips 1 to 3 and a position of 4, this read fails, tip 1 is read instead, and the
    // position becomes 1 and then 2 below.
    if (readTip(tips, g.MODPosition) != Condition::Ok) {
        if (readTip(tips, 1) != Condition::Ok)
            return false;
        g.MODPosition = 1;
    }
    ++g.MODPosition;
    return true;
}

bool saveTipSettings(const IniFile &ini, bool showNextTime) {
    return ini.setValues(section,
                         {{QStringLiteral("TipOfDay"),
                           showNextTime ? QStringLiteral("True") : QStringLiteral("False")},
                          {QStringLiteral("MODPosition"), QString::number(globals().MODPosition)}});
}

QStringList deliveredTips() {
    QFile file(QStringLiteral(":/vtru1/tips.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // One tip per paragraph; the lines of a paragraph run on.
    QStringList tips;
    for (const QString &paragraph :
         QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"))) {
        // Line breaks inside a paragraph become single spaces. Extra blank lines leave empty
        // paragraphs, which are dropped and so use up no tip number.
        const QString tip = paragraph.simplified();
        if (!tip.isEmpty())
            tips << tip;
    }
    return tips;
}

Status addDeliveredTips(ThreadContext &ctx) {
    FileUse files(ctx);
    File<TipOfDay> &tips = files.use<TipOfDay>();
    if (!files.ok())
        return tips.status();
    // Read before the transaction begins, so the write lock is not held during the parsing.
    const QStringList texts = deliveredTips();
    const KeptBuffers kept;
    const std::optional<Status> failed = writeInOneTransaction(
        ctx.database(), kept, LostConnection::AsItFailed,
        [&]() -> std::optional<Status> {
            // Read again under the write lock: two stations starting together add them once.
            tips.clear();
            if (tips.setPhysical() != Condition::Ok)
                return tips.status();
            // One record of whatever number is enough to leave the file alone; NoRecord, an empty
            // file, leads on to the adding.
            const Condition first = tips.next();
            if (first == Condition::Ok)
                return std::nullopt;
            if (first != Condition::NoRecord)
                return tips.status();
            for (qsizetype i = 0; i < texts.size(); ++i) {
                tips.clear();
                tips.rec().TipID = Long(i + 1);
                tips.rec().Comment = texts.at(i);
                if (tips.add() != Condition::Ok)
                    return tips.status();
            }
            return std::nullopt;
        },
        [](TransactionFault, const Status &status) { return status; });
    // No value means no failure, whether tips were added or were there already.
    return failed.value_or(Status{});
}

} // namespace vtru1
