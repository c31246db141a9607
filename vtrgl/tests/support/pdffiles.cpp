// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/pdffiles.h"

#include <QProcess>
#include <QStringList>

namespace vtrgl::test {

namespace {

// Runs poppler's command line tools on a PDF and picks what a test needs from their standard
// output.
QString toolOutput(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started ends the wait at once and leaves the output empty.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &file) {
    return toolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

QString pdfInfo(const QString &file, const QString &entry) {
    // The colon makes the whole name match: "Page" does not find the line "Pages: 3".
    const QString prefix = entry + u':';
    for (const QString &line : toolOutput(QStringLiteral("pdfinfo"), {file}).split(u'\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

} // namespace vtrgl::test
