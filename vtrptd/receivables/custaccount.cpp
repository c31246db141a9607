// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrptd/receivables/custaccount.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/receivables.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrptd/receivables/arrules.h"
#include "vtrptd/receivables/chargeform.h"
#include "vtrptd/receivables/paymentform.h"
#include "vtrptd/tr.h"

#include <QLabel>
#include <QPointer>
#include <QTableView>

#include <optional>

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace vtrptd {

namespace {

// Shows one customer's payments and charges side by side with the balance due, and opens the
// payment or charge form on them. Reading the customer comes first: it fixes the name, contact and
// balance that the fields, both lists and every called form then use. The display option is read
// by the list filters each time they run, so changing it takes only a refresh. A button press
// disables the window, awaits the called form, then sums the balance again. Closing through the
// button sums once more and stores the result, while leaving any other way stores nothing.
constexpr auto equal = Filter::Compare::Equal;
const QString money = u"n$-13.2"_s;

// One account window: its customer, display option and balance, for the life of the call.
class AccountCall {
public:
    // The lists and the form hold callbacks that capture this object, so it must stay where it is
    // until the form has ended.
    AccountCall(ThreadContext &ctx, const QString &customer)
        : m_ctx(ctx)
        , m_customer(customer) {
        buildLists();
        buildForm();
    }
    const FormDescription &form() const { return m_form; }

private:
    enum class Shown { Current, Cleared, All };
    Shown shown() const;
    void buildLists();
    void buildForm();
    std::optional<Request> readCustomer(RecordFile &file);
    void declare(FormFields<Customer> &f);
    // Recomputes the balance due; a sum that fails is reported and shows no figure.
    void computeBalance();
    void reload(UpdateForm &form);
    void act(UpdateForm &form, ListPanel &panel, Request request, bool payments);
    QCoro::Task<> callForm(QPointer<UpdateForm> form, ListPanel *panel, Request request,
                           bool payments);
    QCoro::Task<FormButton::Outcome> close();

    ThreadContext &m_ctx;
    // The name as the customer record spells it, once read: every form of this window works
    // for it, whatever another window does meanwhile.
    QString m_customer;
    // Holds the translated text of the choice, since the option control works on the text itself;
    // shown() turns it back into a case.
    QString m_option = Tr::tr("Current");
    QString m_contact;
    Decimal m_balance = Decimal::fromScaled(0, 2);
    ListDescription m_paymentsList;
    ListDescription m_chargesList;
    FormDescription m_form;
    // Set when the fields are declared and null before that. The panels belong to the form, not to
    // this object.
    ListPanel *m_payments = nullptr;
    ListPanel *m_charges = nullptr;
    // True while a payment or charge form called from here is open; act() ignores presses
    // meanwhile.
    bool m_calling = false;
};

// Compares with the same translated texts that the option offers, so the wording here and in
// declare() must stay equal. A text that matches neither falls back to Current.
AccountCall::Shown AccountCall::shown() const {
    if (m_option == Tr::tr("Cleared"))
        return Shown::Cleared;
    if (m_option == Tr::tr("All"))
        return Shown::All;
    return Shown::Current;
}

void AccountCall::buildLists() {
    // Unsettled rows first, then settled ones, each by date; the option narrows them.
    auto payments = ListDescription::of<Payments>(u"BrwsCustAccountPayments"_s);
    payments.insertText = Tr::tr("&Post New Payment");
    payments.setSortOrders(
        {ListSortOrderOf<Payments>{.key = Payments::byCustAppDate, .thumbStops = false}
             .filtered([this] {
                 Filter f = Filter().where(PAY::Customer, equal, m_customer);
                 // Current keeps rows with the flag at 0 and Cleared those at 1; All leaves the
                 // flag out, so both kinds pass.
                 if (shown() != Shown::All)
                     f.where(PAY::Applied, equal, shown() == Shown::Cleared ? 1 : 0);
                 return f;
             })
             .primed([this] {
                 // Sets the key's starting point. For All the flag is 0, the lower value, so the
                 // unsettled rows are met first and the settled ones follow; date 0 sorts ahead of
                 // any real date.
                 auto &pay = m_ctx.file<Payments>().rec();
                 pay.Customer = m_customer;
                 pay.Applied = shown() == Shown::Cleared ? 1 : 0;
                 pay.Date = 0;
             })});
    // The new row gets the customer here because the buffer may still hold another row.
    payments.primeInsert = [this] { m_ctx.file<Payments>().rec().Customer = m_customer; };
    payments.setColumns(
        {{.title = Tr::tr("Date"), .field = PAY::Date, .width = 10, .picture = u"d1"_s},
         {.title = Tr::tr("Comments"), .field = PAY::COMMENTS, .width = 40},
         {.title = Tr::tr("Amount"), .field = PAY::AMOUNT, .width = 13, .picture = money},
         {.title = Tr::tr("Unused"), .field = PAY::UNAPPAMT, .width = 13, .picture = money}});
    m_paymentsList = payments;

    auto charges = ListDescription::of<Charges>(u"BrwsCustAccountCharges"_s);
    charges.insertText = Tr::tr("Po&st New Charge");
    charges.setSortOrders(
        {ListSortOrderOf<Charges>{.key = Charges::byCustPaidDate, .thumbStops = false}
             .filtered([this] {
                 Filter f = Filter().where(CHG::Customer, equal, m_customer);
                 if (shown() != Shown::All)
                     f.where(CHG::Paid, equal, shown() == Shown::Cleared ? 1 : 0);
                 return f;
             })
             .primed([this] {
                 auto &chg = m_ctx.file<Charges>().rec();
                 chg.Customer = m_customer;
                 chg.Paid = shown() == Shown::Cleared ? 1 : 0;
                 chg.Date = 0;
             })});
    charges.primeInsert = [this] { m_ctx.file<Charges>().rec().Customer = m_customer; };
    charges.setColumns(
        {{.title = Tr::tr("Date"), .field = CHG::Date, .width = 10, .picture = u"d1"_s},
         {.title = Tr::tr("Reason"),
          .width = 20,
          .compute = [](const ChargesRecord &chg) { return chg.REASON.str().left(20); }},
         {.title = Tr::tr("Invoice#"), .field = CHG::InvoiceNum, .width = 10, .picture = u"n_10"_s},
         {.title = Tr::tr("Amount"), .field = CHG::AMOUNT, .width = 13, .picture = money},
         {.title = Tr::tr("Balance"), .field = CHG::UNPAIDBAL, .width = 13, .picture = money}});
    m_chargesList = charges;
}

void AccountCall::buildForm() {
    auto d = FormDescription::of<Customer>(u"BrwsCustAccount"_s);
    d.useFiles = [](FileUse &files) -> RecordFile & {
        files.use<Charges>();
        files.use<Payments>();
        return files.use<Customer>();
    };
    d.changeCaption = Tr::tr("Customer Account Status Window");
    d.minimumSize = {400, 300};
    // The customer is only looked at here. Insert and delete happen in the lists, on payments and
    // charges, through their own forms.
    d.allowInsert = false;
    d.allowDelete = false;
    d.viewOnly = true;
    // "Close" stores the balance; Escape and the close box leave the stored one alone.
    d.cancelButton = false;
    // The callbacks run later and reach this object through the captured pointer; readCustomer
    // must come before declare, which uses the contact name it fills.
    d.chooseRequest = [this](ThreadContext &, RecordFile &file) { return readCustomer(file); };
    d.buttons = {{.text = Tr::tr("Close"), .action = [this](ThreadContext &) { return close(); }}};
    d.setFields([this](FormFields<Customer> &f) { declare(f); });
    m_form = d;
}

std::optional<Request> AccountCall::readCustomer(RecordFile &file) {
    // The cast holds because useFiles returns the Customer file, whose buffer is a customer
    // record.
    auto &cus = *static_cast<CustomerRecord *>(file.buffer());
    // Cleared first so that the lookup by name starts from an otherwise empty record.
    file.clear();
    cus.Name = m_customer;
    const Condition c = file.get(Customer::byName);
    if (c != Condition::Ok) {
        const auto box = [](const QString &caption, const QString &text) {
            static_cast<void>(message(caption, text, Message::Icon::Exclamation));
        };
        // Three cases get their own wording: no such customer, a record or file held elsewhere,
        // and any other condition, which is reported as a file that is not open.
        if (c == Condition::NotFound)
            box(Tr::tr("Critical Error"),
                Tr::tr("Error getting Customer record.  Record Not Found."));
        else if (c == Condition::RecordHeld || c == Condition::FileLocked)
            box(Tr::tr("Sharing Violation"),
                Tr::tr("Customer record already in use at another station."));
        else
            box(Tr::tr("Critical Error"), Tr::tr("Error getting Customer Record.  File not open."));
        // An empty answer means there is no request to carry out, and the user has already seen
        // why.
        return std::nullopt;
    }
    m_customer = cus.Name.str();
    m_contact = contactName(cus.FNAME.str(), cus.LNAME.str());
    // Uses the name as the record spells it, so it has to follow the assignment to m_customer.
    computeBalance();
    return Request::Change;
}

void AccountCall::computeBalance() {
    const BalanceSum b = customerBalanceSum(m_ctx, m_customer);
    m_balance = b.balance;
    if (!b.ok()) {
        // The status is put into the context before the warning is raised, and the warning names
        // the file whose sum failed.
        m_ctx.setLastError(b.status);
        static_cast<void>(m_ctx.warning(Warning::RecordRetrievalError, b.failedFile));
    }
}

void AccountCall::declare(FormFields<Customer> &f) {
    f.above([&] {
        f.row([&] {
            f.column([&] {
                f.display(CUS::Name, Tr::tr("Company:"));
                f.note(m_contact, Tr::tr("Name:")).setObjectName(u"contactName"_s);
            });
            f.column([&] {
                f.display(CUS::PHONE1, Tr::tr("Phone:"));
                f.display(CUS::FAX, Tr::tr("Fax:"));
            });
        });
        f.option(Tr::tr("Display"), {Tr::tr("Current"), Tr::tr("Cleared"), Tr::tr("All")}, m_option,
                 [this](UpdateForm &form) {
                     // Sums again as well as refreshing, so the balance shown is as recent as the
                     // rows. It must precede reload(), whose redisplay shows the figure.
                     computeBalance();
                     reload(form);
                 });
    });
    f.tab(Tr::tr("C&redits and Payments"));
    m_payments = &f.list(m_paymentsList);
    f.tab(Tr::tr("&Invoices and Charges"));
    m_charges = &f.list(m_chargesList);
    // Reads m_balance whenever the field is displayed, so a new sum appears only after a
    // redisplay.
    f.below([&] { f.computed(Tr::tr("Balance Due:"), money, [this] { return m_balance; }); });
    // Nothing to type here: the keys work on the payments first.
    m_payments->view()->setFocus();
    // The last argument tells act() which form to open: true for payments, false for charges.
    m_payments->onButton(
        [this](UpdateForm &form, Request request) { act(form, *m_payments, request, true); });
    m_charges->onButton(
        [this](UpdateForm &form, Request request) { act(form, *m_charges, request, false); });
}

void AccountCall::reload(UpdateForm &form) {
    m_payments->refresh();
    m_charges->refresh();
    form.redisplay();
}

void AccountCall::act(UpdateForm &form, ListPanel &panel, Request request, bool payments) {
    // One called form at a time: a second press would otherwise start another call on the same
    // lists, and a press still being handled must end first.
    if (m_calling || form.isPressing())
        return;
    // A QCoro task starts running at once, so m_calling is already set when this returns. The form
    // as context ties the connection to the window's life.
    QCoro::connect(callForm(&form, &panel, request, payments), &form, [] {});
}

QCoro::Task<> AccountCall::callForm(QPointer<UpdateForm> form, ListPanel *panel, Request request,
                                    bool payments) {
    // Set before the first suspension, so a press arriving while the form opens is turned away.
    m_calling = true;
    // While disabled the window cannot be closed, so its lists outlive the form it calls.
    form->setEnabled(false);
    const QString customer = m_customer;
    // The called form gets a context of its own as a parameter, so only the flag and a copy of the
    // name are captured, nothing from this window.
    const ThreadProcedure procedure = [payments, customer](ThreadContext &ctx) {
        return payments ? EditPayments(ctx, customer) : EditCharges(ctx, customer);
    };
    // The third argument is true for Change and Delete, which need an existing row, and false for
    // Insert.
    static_cast<void>(
        co_await panel->controller().call(procedure, request, request != Request::Insert, request));
    m_calling = false;
    // The form comes as a QPointer, which turns null if the window was destroyed during the wait.
    if (!form)
        co_return;
    form->setEnabled(true);
    // With its list failed the window has nothing sound to show, so it closes instead of
    // refreshing.
    if (panel->controller().failed()) {
        form->close();
        co_return;
    }
    // A payment moves charges' balances too; the written row stays highlighted in its list.
    computeBalance();
    if (payments)
        m_charges->refresh();
    form->redisplay();
    panel->view()->setFocus();
}

QCoro::Task<FormButton::Outcome> AccountCall::close() {
    // Summed first without storing, so that a failed sum is reported and the store is never tried.
    const BalanceSum b = customerBalanceSum(m_ctx, m_customer);
    if (!b.ok()) {
        // Nothing is stored: the customer keeps the last balance that could be summed.
        m_ctx.setLastError(b.status);
        static_cast<void>(m_ctx.warning(Warning::RecordRetrievalError, b.failedFile));
    } else if (const BalanceSum stored = storeBalanceDue(m_ctx, m_customer); !stored.ok()) {
        m_ctx.setLastError(stored.status);
        static_cast<void>(m_ctx.warning(Warning::UpdateOperationError, Customer::def().label));
    }
    // The same outcome on every path: a sum or store that failed has been reported and does not
    // change it.
    co_return FormButton::Outcome::Cancels;
}

} // namespace

QCoro::Task<> BrwsCustAccount(ThreadContext &ctx, QString customerName) {
    // Lives in the coroutine's frame, so the description and its callbacks stay valid for as long
    // as the form is awaited.
    AccountCall call(ctx, customerName);
    co_await runForm(ctx, call.form());
    // Set after the form has ended, so it replaces whatever response the form left.
    ctx.setResponse(Response::Cancelled);
}

} // namespace vtrptd
