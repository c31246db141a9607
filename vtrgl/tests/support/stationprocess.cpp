// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/stationprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstring>

namespace vtrgl::test {

StationProcess::StationProcess(const TempData &data) {
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments({QStringLiteral("--station"), data.folder()});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    send(QStringLiteral("open ") + data.installation().ownerPassword());
}

StationProcess::~StationProcess() {
    if (m_process.state() == QProcess::Running) {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
}

void StationProcess::send(const QString &command) {
    m_process.write((command + u'\n').toUtf8());
    // Written now: otherwise it leaves only while this process is waited on, and stations sent
    // a command one after the other would run it one after the other.
    m_process.waitForBytesWritten(10000);
}

QString StationProcess::answer(int seconds) {
    QElapsedTimer waited;
    waited.start();
    while (!m_process.canReadLine() && waited.elapsed() < seconds * 1000)
        m_process.waitForReadyRead(100);
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

bool isStation(int argc, char *argv[]) {
    return argc == 3 && std::strcmp(argv[1], "--station") == 0;
}

} // namespace vtrgl::test
