// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/frame/infowindows.h"

#include "vtrptd/tr.h"

#include "vtrgl/ui/kit/links.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vtrptd {

namespace {
// The links of the information window: the product's web site, then its sales and support.
const char *const webAddress = "https://www.vantorra.example";
const char *const salesAddress = "sales@vantorra.example";
const char *const supportAddress = "support@vantorra.example";
} // namespace

// The parent owns the banner, and each caller places it in a layout of its own.
QWidget *productBanner(QWidget *parent) {
    auto *banner = new QWidget(parent);
    auto *name = new QLabel(Tr::tr("Vantorra"), banner);
    QFont big = name->font();
    // Scaled from the label's default font, so the name follows the desktop's setting: 10 points
    // become 25.
    big.setPointSizeF(big.pointSizeF() * 2.5);
    big.setBold(true);
    name->setFont(big);
    auto *version = new QLabel(Tr::tr("Version 1.00.01"), banner);
    auto *layout = new QVBoxLayout(banner);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    return banner;
}

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // Nothing here keeps the splash after a close: a click, the timer or the frame ends it, and
    // its deletion also stops a timer that has not fired yet.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(productBanner(this));
    setAutoFillBackground(true);
    startTimer(lifetimeMs);
}

void SplashWindow::mousePressEvent(QMouseEvent *) {
    close();
}

void SplashWindow::mouseDoubleClickEvent(QMouseEvent *) {
    close();
}

void SplashWindow::timerEvent(QTimerEvent *) {
    close();
}

ProgramInfo::ProgramInfo(vtrgl::ThreadContext &ctx)
    : QWidget(nullptr, Qt::Window)
    , m_ctx(ctx) {
    setWindowTitle(Tr::tr("About Vantorra"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(productBanner(this));
    // The order is a rule: eventFilter() opens the field at index 0 as a web address and every
    // later one as a mail address.
    for (const char *address : {webAddress, salesAddress, supportAddress}) {
        auto *field = new QLineEdit(QString::fromLatin1(address), this);
        // Text beyond 50 characters would be cut, and the cut text is also what a double-click
        // opens.
        field->setMaxLength(50);
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignHCenter);
        // The whole address shows, with room for the frame and the cursor.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->text()) + 24);
        // The fields handle mouse events themselves, so the window sees a double-click on them
        // only by filtering.
        field->installEventFilter(this);
        layout->addWidget(field);
        m_links.append(field);
    }
    auto *close = new QPushButton(Tr::tr("&Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

bool ProgramInfo::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The cast only serves the pointer comparison and nothing is read through it; an object
        // that is not one of the links gives -1.
        const qsizetype i = m_links.indexOf(static_cast<QLineEdit *>(watched));
        if (i == 0)
            vtrgl::OPENURL(m_ctx, this, m_links.at(i)->text());
        else if (i > 0)
            vtrgl::SENDEMAIL(m_ctx, this, m_links.at(i)->text());
        // Consuming the event keeps the line edit from also selecting the word under the mouse.
        if (i >= 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ProgramInfoWindow(vtrgl::ThreadContext &ctx) {
    // The window lives in the coroutine's frame and goes when the coroutine ends, so it must not
    // be set to delete itself on close.
    ProgramInfo window(ctx);
    // helpPageFor() looks a window's page up by its object name, so F1 here depends on this one.
    window.setObjectName(ProgramInfoWindowLauncher.procedureName());
    co_await vtrgl::callWindow(ctx, &window);
}

} // namespace vtrptd
