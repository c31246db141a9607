// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrptd/orders/ordersave.h"

#include <QPointer>

class QLabel;
class QWidget;

namespace vtrptd {

// The windows of the order save: the "Save As Invoice" and "Post Invoice Initial Payment"
// dialogs, awaited on the form's thread, and the "Saving....." window that names the step under
// way. The save's transaction never waits on any of them: the dialogs come before it, and the
// step window is painted at once and never asks anything.
class SaveOrderWindows : public SaveOrderDialogs {
public:
    SaveOrderWindows() = default;
    ~SaveOrderWindows() override;

    // Edit the thread's Orders and Payments buffers as their dialogs, and leave both buffers
    // as they found them: what was entered travels in `details` and `payment`.
    QCoro::Task<vtrgl::Response> SaveInvoiceForm(vtrgl::ThreadContext &ctx,
                                                 InvoiceDetails &details) override;
    QCoro::Task<vtrgl::Response> PostInvoicePayment(vtrgl::ThreadContext &ctx,
                                                    vtrgl::PaymentsRecord &payment) override;
    void showStep(const QString &step) override;
    void endSteps() override;

    // The "Saving....." window while a save runs, nullptr otherwise; its label is "step".
    QWidget *stepWindow() const { return m_window; }

private:
    // The step window would stand over a dialog of the save: it is hidden until the next step.
    void stepAside();

    QPointer<QWidget> m_window;
    QLabel *m_step = nullptr;
};

} // namespace vtrptd
