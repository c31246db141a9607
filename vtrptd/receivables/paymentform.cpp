// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/paymentform.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrptd/receivables/arrules.h"
#include "vtrptd/tr.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QTableView>

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace vtrptd {

namespace {

// Runs the form for one payment, with the customer's outstanding charges and the charges it is
// applied to in two lists. A double-click or the Apply to Oldest button goes through the form
// state to the ledger, which works on the payment in the thread's buffer; then the applied total
// and both lists are read again and the controls follow. The record buffers are shared between
// lists, form and ledger, so the highlighted row must be read again before it is acted on. A new
// payment is in the file from the start, and abandoning it means deleting it with its
// applications.
constexpr auto equal = Filter::Compare::Equal;
const QString money = u"n$-13.2"_s;
const QString idPicture = u"n_10"_s;

// One payment form: its customer, its state and the lists it shows, for the life of the call.
class PaymentCall {
public:
    // Date and time are taken here, as the call starts, and stay fixed: every application made by
    // double-click during this call carries the same pair.
    PaymentCall(ThreadContext &ctx, const QString &customer)
        : m_ctx(ctx)
        , m_customer(customer)
        , m_request(ctx.request())
        , m_state(DateTime::today(), DateTime::clockNow()) {
        buildLists();
        buildForm();
    }
    const FormDescription &form() const { return m_form; }

private:
    // Returns the live buffer, not a copy, so it shows what the ledger last wrote there.
    PaymentsRecord &payment() const { return m_ctx.file<Payments>().rec(); }
    void buildLists();
    void buildForm();
    void declare(FormFields<Payments> &f);
    QCoro::Task<FormButton::Outcome> applyOldest();
    void applySelected();
    void unapplySelected();
    // After an application changed: the lists and the total read again, the form's controls
    // as the payment now stands, the focus on `list`.
    void showApplications(ListPanel *list);
    // Enables what the payment's amount, its applications and the state allow.
    void syncControls(UpdateForm &form);
    bool report(const LedgerOutcome &outcome) const;

    ThreadContext &m_ctx;
    const QString m_customer;
    // The request as it was when the call began; the entry check tests this copy.
    const Request m_request;
    PaymentFormState m_state;
    // The sum of this payment's applications. It is kept for the total field, the save question
    // and settlePayment, and is read again after each change.
    Decimal m_applied = Decimal::fromScaled(0, 2);
    // Keyed by charge Id. Reading a row again replaces its entry, so a refresh also renews the
    // charge shown.
    QHash<Long, ChargesRecord> m_charges; // of the applications shown
    ListDescription m_outstandingList;
    ListDescription m_appliedList;
    FormDescription m_form;
    ListPanel *m_outstanding = nullptr;
    ListPanel *m_applications = nullptr;
};

void PaymentCall::buildLists() {
    auto outstanding = ListDescription::of<Charges>(u"EditPaymentsOutstanding"_s);
    // No insert, change or delete of rows from this list; a double-click applies the payment
    // instead.
    outstanding.updates = false;
    outstanding.setSortOrders(
        {ListSortOrderOf<Charges>{.key = Charges::byCustPaidDate, .thumbStops = false}
             .filtered([this] {
                 // Only charges not yet paid are offered, so one that becomes fully paid leaves
                 // the list at the next refresh.
                 return Filter().where(CHG::Customer, equal, m_customer).where(CHG::Paid, equal, 0);
             })
             .primed([this] {
                 // Starts at the customer's first unpaid charge: flag 0 and date 0, ahead of any
                 // real date.
                 auto &chg = m_ctx.file<Charges>().rec();
                 chg.Customer = m_customer;
                 chg.Paid = 0;
                 chg.Date = 0;
             })});
    outstanding.setColumns(
        {{.title = Tr::tr("Date"), .field = CHG::Date, .width = 10, .picture = u"d2"_s},
         {.title = Tr::tr("Invoice#"), .field = CHG::InvoiceNum, .width = 10, .picture = u"n_10"_s},
         {.title = Tr::tr("Amount"), .field = CHG::AMOUNT, .width = 13, .picture = money},
         {.title = Tr::tr("Balance"), .field = CHG::UNPAIDBAL, .width = 13, .picture = money},
         {.title = Tr::tr("Reason"), .field = CHG::REASON, .width = 40}});
    m_outstandingList = outstanding;

    auto applied = ListDescription::of<Applied>(u"EditPaymentsApplied"_s);
    applied.updates = false;
    applied.setSortOrders(
        {ListSortOrderOf<Applied>{.key = Applied::byPayId, .thumbStops = false}
             .filtered([this] { return Filter().where(APP::PayId, equal, payment().Id); })
             .primed([this] { m_ctx.file<Applied>().rec().PayId = payment().Id; })});
    // Each application shows its charge, read once per row as the page is filled.
    applied.rowTest = [this] {
        const Long id = m_ctx.file<Applied>().rec().ChgId;
        auto &chg = m_ctx.file<Charges>();
        chg.clear();
        chg.rec().Id = id;
        // A charge that cannot be read is stored as an empty record, so the row stays and shows
        // its own amount. The lookup leaves the Charges buffer on this charge, no longer on the
        // row highlighted in the outstanding list.
        m_charges.insert(id, chg.get(Charges::byId) == Condition::Ok ? chg.rec() : ChargesRecord{});
        return true;
    };
    // Columns look the charge up by Id and not in the buffer, which holds only the last charge
    // read. An Id not in the table gives an empty record.
    const auto charge = [this](const AppliedRecord &app) { return m_charges.value(app.ChgId); };
    applied.setColumns(
        {{.title = Tr::tr("Date"),
          .width = 10,
          .compute =
              [charge](const AppliedRecord &app) {
                  return Picture::formatDate(charge(app).Date, u"d2");
              }},
         {.title = Tr::tr("Invoice#"),
          .width = 10,
          .compute =
              [charge](const AppliedRecord &app) {
                  return Picture::formatNumber(qint64(charge(app).InvoiceNum), u"n_10");
              }},
         {.title = Tr::tr("Amount"), .field = APP::AMOUNT, .width = 13, .picture = money},
         {.title = Tr::tr("Reason"), .width = 40, .compute = [charge](const AppliedRecord &app) {
              return charge(app).REASON.str();
          }}});
    m_appliedList = applied;
}

void PaymentCall::buildForm() {
    auto d = FormDescription::of<Payments>(u"EditPayments"_s);
    d.useFiles = [](FileUse &files) -> RecordFile & {
        files.use<Applied>();
        files.use<Charges>();
        files.use<Customer>();
        return files.use<Payments>();
    };
    // Insert and Change share one caption.
    d.insertCaption = Tr::tr("Post Payment Form");
    d.changeCaption = Tr::tr("Post Payment Form");
    d.setNumberKey(Payments::byId);
    d.setCheckedKeys({{.key = Payments::byId, .text = Tr::tr("by Payment Id")}});
    // The account window's customer, never a name another window left behind.
    d.setPriming([this](PaymentsRecord &pay) {
        pay.Customer = m_customer;
        pay.Date = DateTime::today();
        // Added at once: in line with its (no) applications, as the ledger adds a payment.
        settlePayment(pay, Decimal::fromScaled(0, 2));
    });
    d.entryCheck = [this](ThreadContext &ctx) {
        // A payment being changed shows what is applied of it already.
        m_state.acceptMethod(payment());
        // Only Change reads the total; a new payment has no applications and keeps the initial
        // 0.00.
        if (m_request == Request::Change) {
            m_applied = appliedFromPayment(ctx, payment().Id);
            if (!m_applied.isValid())
                m_applied = Decimal::fromScaled(0, 2);
        }
        return true;
    };
    d.riSnap = RISnapPayments;
    d.riUpdate = [](ThreadContext &ctx, RICaller) {
        return RIUpdatePayments(ctx, RICaller::Procedure);
    };
    d.riDelete = RIDeletePayments;
    // The form's own question before a delete is switched off.
    d.confirmDelete = false;
    // A new payment abandoned takes its applications with it, in one transaction.
    d.takeBack = [](ThreadContext &ctx) { return RIDeletePayments(ctx) == RIResult::Done; };
    d.confirmSave = [this](ThreadContext &) {
        // A payment with something applied is saved without a question; only one that is wholly
        // unapplied asks first.
        if (!m_applied.isZero())
            return true;
        // No is the default button, so a hasty Enter does not save.
        const int answer = message(
            Tr::tr("Save Payment?"),
            Tr::tr("Are you sure you want to save payment?|You have not applied this payment to "
                   "any invoices.  You apply to charges by double-clicking the charges listed.  "
                   "Press F1 for further help"),
            Message::Icon::Question, Message::Button::Yes | Message::Button::No,
            Message::Button::No);
        // Anything but an explicit Yes keeps the payment from being saved.
        return answer == code(Message::Button::Yes);
    };
    // The first and only button of its own, which is why syncControls() finds it at index 0.
    d.buttons = {{.text = Tr::tr("Apply to &Oldest"),
                  .action = [this](ThreadContext &) { return applyOldest(); }}};
    d.setFields([this](FormFields<Payments> &f) { declare(f); });
    m_form = d;
}

void PaymentCall::declare(FormFields<Payments> &f) {
    // The rules ask the state each time they run, so a newly accepted method takes effect without
    // declaring the fields again.
    const auto checks = [this](UpdateForm &) { return m_state.checkFieldsEnabled(); };
    const auto cards = [this](UpdateForm &) { return m_state.cardFieldsEnabled(); };
    // Card details are kept and shown only by their last four characters.
    const auto maskNumber = [](UpdateForm &w) {
        auto &pay = w.record<Payments>();
        // The masked text replaces the number in the record itself. The redisplay is needed
        // because the control still holds what was typed.
        pay.CCNUM = maskCardNumber(pay.CCNUM.str());
        w.redisplay(PAY::CCNUM);
        return true;
    };
    const auto maskAuth = [](UpdateForm &w) {
        auto &pay = w.record<Payments>();
        pay.CCAUTH = maskCardNumber(pay.CCAUTH.str());
        w.redisplay(PAY::CCAUTH);
        return true;
    };
    f.above([&] {
        f.row([&] {
            f.date(PAY::Date, Tr::tr("Date:"))
                .calendar(Tr::tr("Select Payment Date"))
                .hint(Tr::tr("Date of Payment"));
            f.choice(PAY::Method, Tr::tr("Method:"),
                     QStringList{u"Cash"_s, u"Check"_s, u"Credit"_s, u"Accounting"_s, u"Other"_s})
                .onAccept([this](UpdateForm &w) {
                    // May blank the check or card number in the record, so both fields are shown
                    // again whether or not they changed.
                    m_state.acceptMethod(w.record<Payments>());
                    w.redisplay(PAY::CHECKNUM);
                    w.redisplay(PAY::CCNUM);
                    return true;
                });
        });
        f.row([&] {
            f.text(PAY::CHECKNUM, Tr::tr("Check#:")).enabledWhen(checks);
            f.text(PAY::BANKID, Tr::tr("Bank ID:")).enabledWhen(checks);
        });
        f.row([&] {
            f.text(PAY::CCNUM, Tr::tr(" CC#:")).enabledWhen(cards).onAccept(maskNumber);
            f.date(PAY::EXPDATE, Tr::tr("Exp Date:"), u"d13"_s).enabledWhen(cards);
        });
        f.row([&] {
            f.text(PAY::CCNAME, Tr::tr("Name on Card:")).enabledWhen(cards);
            f.text(PAY::CCAUTH, Tr::tr("CC Auth:")).enabledWhen(cards).onAccept(maskAuth);
        });
        f.text(PAY::COMMENTS, Tr::tr("Comments:")).hint(Tr::tr("Payment Comments"));
        f.number(PAY::AMOUNT, Tr::tr("Amount:"), money)
            .hint(Tr::tr("Amount of Payment"))
            .onAccept([this](UpdateForm &w) {
                auto &pay = w.record<Payments>();
                // Zero is the only amount turned away, with a beep; a negative one passes. The
                // check comes first so that the payment is never settled on a zero amount.
                if (pay.AMOUNT.value().isZero()) {
                    QApplication::beep();
                    return false;
                }
                // Brings the payment back in line with the new amount and the total already
                // applied.
                settlePayment(pay, m_applied);
                return true;
            })
            // Its rule also keeps the rest of the form in step with the payment.
            .enabledWhen([this](UpdateForm &w) {
                syncControls(w);
                // The lists are declared after this field, so the pointer can still be null when
                // the rule runs; that counts as nothing applied and leaves the amount open. The
                // rule only tells zero from non-zero, so 1 stands for any number of rows.
                return PaymentFormState::amountEnabled(
                    m_applications && !m_applications->controller().isEmpty() ? 1 : 0);
            });
    });
    f.tab(Tr::tr("Outstanding Invoices"));
    m_outstanding = &f.list(m_outstandingList);
    f.tab(Tr::tr("Payments Applied"));
    m_applications = &f.list(m_appliedList);
    f.below([&] {
        f.row([&] {
            f.computed(Tr::tr("Total:"), money, [this] { return m_applied; });
            f.display(PAY::Id, {}, idPicture);
            f.display(PAY::UNAPPAMT, Tr::tr("Balance:"), money);
        });
    });

    // The list's widget is the receiver, so the connection ends with it and cannot call into a
    // form that is gone.
    QObject::connect(m_outstanding->view(), &QAbstractItemView::doubleClicked,
                     m_outstanding->widget(), [this] { applySelected(); });
    QObject::connect(m_applications->view(), &QAbstractItemView::doubleClicked,
                     m_applications->widget(), [this] { unapplySelected(); });
}

// Runs as part of the amount field's rule, so it must only set controls and never change the
// record. The pointer checks cover a call made before the lists or the button exist.
void PaymentCall::syncControls(UpdateForm &form) {
    const bool applying = PaymentFormState::applyingEnabled(payment().AMOUNT);
    for (ListPanel *panel : {m_outstanding, m_applications})
        if (panel)
            panel->widget()->setEnabled(applying);
    if (QPushButton *oldest = form.formButton(0))
        oldest->setEnabled(applying);
    // Over means below zero: a remainder of -0.01 blocks OK and Cancel, while 0.00, a payment
    // fully used, does not.
    const bool over = PaymentFormState::overApplied(payment().UNAPPAMT);
    form.okButton()->setEnabled(!over);
    // Hidden takes the button away, Disabled leaves it visible but grey. Even while Shown it is
    // grey as long as the payment is over-applied.
    form.cancelButton()->setVisible(m_state.cancel() != PaymentFormState::Cancel::Hidden);
    form.cancelButton()->setEnabled(!over && m_state.cancel() == PaymentFormState::Cancel::Shown);
}

// Shows the ledger's message for a failed outcome and answers whether to go on, so callers can
// test it directly.
bool PaymentCall::report(const LedgerOutcome &outcome) const {
    if (outcome.ok())
        return true;
    static_cast<void>(MessageService::current().show(ledgerMessage(outcome.result)));
    return false;
}

void PaymentCall::applySelected() {
    UpdateForm *form = UpdateForm::of(m_outstanding->widget());
    // A button action still in progress must end first, since both would work on the same payment
    // buffer.
    if (!form || form->isPressing())
        return;
    // Reading the row again puts the highlighted charge into the Charges buffer, which the applied
    // list may have moved to another one. The empty test comes first, as there is then no row to
    // read.
    if (m_outstanding->controller().isEmpty() || !m_outstanding->controller().reReadHighlighted()) {
        static_cast<void>(
            MessageService::current().show({.caption = Tr::tr("ERROR"),
                                            .text = Tr::tr("No record currently highlighted"),
                                            .icon = Message::Icon::Exclamation}));
        return;
    }
    // Copied out before the ledger call, which may move the Charges buffer.
    const Long chargeId = m_ctx.file<Charges>().rec().Id;
    if (report(m_state.applyToSelectedCharge(m_ctx, chargeId)))
        showApplications(m_outstanding);
}

void PaymentCall::unapplySelected() {
    UpdateForm *form = UpdateForm::of(m_applications->widget());
    if (!form || form->isPressing())
        return;
    // The ledger gives back the application it finds in the Applied buffer, so the highlighted row
    // must be loaded there first.
    if (m_applications->controller().isEmpty() ||
        !m_applications->controller().reReadHighlighted()) {
        static_cast<void>(
            MessageService::current().show({.caption = Tr::tr("ERROR"),
                                            .text = Tr::tr("No record currently highlighted"),
                                            .icon = Message::Icon::Exclamation}));
        return;
    }
    // Takes no Id, unlike applying: the buffer filled just above is the argument.
    const LedgerOutcome outcome = m_state.unapplySelected(m_ctx);
    // A row already gone is reported, and the lists show what is left.
    if (report(outcome) || outcome.result == LedgerResult::ApplicationGone)
        showApplications(m_applications);
}

QCoro::Task<FormButton::Outcome> PaymentCall::applyOldest() {
    // Needs no highlighted row; the ledger picks the charges itself.
    const LedgerOutcome outcome = m_state.applyToOldest(m_ctx);
    // Also true when there was nothing to apply; the refresh then simply shows the same rows.
    if (report(outcome))
        showApplications(m_outstanding);
    // The form stays open on either outcome, so the user can go on applying or save.
    co_return FormButton::Outcome::Stays;
}

void PaymentCall::showApplications(ListPanel *list) {
    // Read before the redisplay, because the total field shows m_applied as it stands at that
    // moment.
    m_applied = appliedFromPayment(m_ctx, payment().Id);
    if (!m_applied.isValid())
        m_applied = Decimal::fromScaled(0, 2);
    // Looked up from the panel, since this object keeps no pointer to the form. The lists are
    // refreshed even when none is found.
    UpdateForm *form = UpdateForm::of(list->widget());
    m_outstanding->refresh();
    // Refreshed before the redisplay, so that the amount's rule sees whether this list is empty
    // now and not as it was before the change.
    m_applications->refresh();
    if (!form)
        return;
    // The ledger wrote the payment: its remainder and flag are the file's.
    form->redisplay();
    list->view()->setFocus();
}

} // namespace

QCoro::Task<> EditPayments(ThreadContext &ctx, QString customerName) {
    // Keeps the state, the lists and the charge table alive until the form has ended; the form's
    // callbacks point into it.
    PaymentCall call(ctx, customerName);
    co_await runForm(ctx, call.form());
}

} // namespace vtrptd
