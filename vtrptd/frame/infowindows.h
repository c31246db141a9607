// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <QWidget>

class QLineEdit;

namespace vtrptd {

// The start-up splash: no title, the product's name and version. It closes itself after five
// seconds or at a click; the frame also closes it at its first menu choice.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();
    static constexpr int lifetimeMs = 5000;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
};

// The window of "&About.....": the product, its version and three links a double-click opens
// (a web address, then two mail addresses).
class ProgramInfo : public QWidget {
    Q_OBJECT
public:
    explicit ProgramInfo(vtrgl::ThreadContext &ctx);
    QLineEdit *link(int i) const { return m_links.value(i); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    vtrgl::ThreadContext &m_ctx;
    QList<QLineEdit *> m_links;
};

QCoro::Task<> ProgramInfoWindow(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher ProgramInfoWindowLauncher{.procedure = "ProgramInfoWindow",
                                                           .start = ProgramInfoWindow};

// The product's name and version, shown by the splash and the information window.
QWidget *productBanner(QWidget *parent);

} // namespace vtrptd
