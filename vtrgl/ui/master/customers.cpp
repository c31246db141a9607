// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/master/customers.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/text.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/services/names.h"
#include "vtrgl/ui/form/contactfields.h"
#include "vtrgl/ui/form/fieldbinding.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// Shows and edits customers, each window being a coroutine that works on the record buffers of its
// ThreadContext. CustomerBrowse names CustomerForm as its form, and CustomerForm keeps a
// CustomerCall alive while runForm uses its description and callbacks. Notes reach the Comments
// file by two paths: the box on the form, moved by fileNoteFromBox as the customer is written, and
// the History tab, which runs CustComments at once. The second path stores notes before a new
// customer is saved, so an insert that does not complete ends with removeAddedNotes. Notes and
// schedule entries are tied to a customer by name, not by number.
constexpr auto equal = Filter::Compare::Equal;
constexpr auto incremental = LocatorKind::Incremental;

// The columns both customer lists show, of the file F (Customer or CustRef).
template <class F> QList<ListColumnOf<F>> customerColumns(int firstWidth, int lastWidth) {
    using Fields = typename F::Fields;
    // Both record types must offer these field names, since the template is built once for
    // Customer and once for CustRef.
    return {{.title = Tr::tr("Name / Company"), .field = Fields::Name, .width = 35},
            {.title = Tr::tr("First Name"), .field = Fields::FNAME, .width = firstWidth},
            {.title = Tr::tr("Last Name"), .field = Fields::LNAME, .width = lastWidth},
            {.title = Tr::tr("City"), .field = Fields::CITY, .width = 20},
            {.title = Tr::tr("ST"), .field = Fields::STATE, .width = 3},
            {.title = Tr::tr("Zip Code"), .field = Fields::ZipCode, .width = 10}};
}

// Looks through CustRef, so the Customer buffer that the form is editing is not overwritten. A
// blank name answers false without a read.
bool customerExists(ThreadContext &ctx, const QString &name) {
    FileUse files(ctx);
    auto &csr = files.use<CustRef>();
    csr.rec().Name = name;
    return !rightTrimmed(name).isEmpty() && csr.get(CustRef::byName) == Condition::Ok;
}

// One call of CustomerForm: its descriptions and what it remembers until it returns.
class CustomerCall {
public:
    CustomerCall(ThreadContext &ctx, Request request);
    // The callbacks stored in the descriptions capture this; a copy would hold callbacks that
    // still point at the first object.
    CustomerCall(const CustomerCall &) = delete;
    CustomerCall &operator=(const CustomerCall &) = delete;

    const FormDescription &form() const { return m_form; }
    // A cancelled insert takes back the notes this call filed, and nothing else.
    void removeAddedNotes();

private:
    // Reads the live buffer at each call, so name() follows what has been entered so far and not
    // what the form opened with.
    CustomerRecord &customer() const { return m_ctx.file<Customer>().rec(); }
    QString name() const { return customer().Name; }
    // While inserting, a name another customer holds has none of this customer's notes.
    bool nameTaken() const { return m_request == Request::Insert && customerExists(m_ctx, name()); }
    void buildLists();
    void declare(FormFields<Customer> &f);
    void showTabs(UpdateForm &form) const;
    void notesButton(UpdateForm &form, Request request);

    ThreadContext &m_ctx;
    // Kept apart from the context's request, which notesButton overwrites while a note is edited.
    Request m_request;
    bool m_notesUsed = false;
    // Numbers of the notes completed as inserts from the History tab. A note made from the box is
    // not listed, as it is added within the customer's own write.
    QList<Long> m_addedNotes;
    QString m_movedText; // taken from the new-note box by the save under way
    ListDescriptionOf<Comments> m_history;
    ListDescriptionOf<Schedule> m_schedule;
    FormDescriptionOf<Customer> m_form;
};

CustomerCall::CustomerCall(ThreadContext &ctx, Request request)
    : m_ctx(ctx)
    , m_request(request)
    , m_form(FormDescription::of<Customer>(u"CustomerForm"_s)) {
    // The lists are described before the form because declare hands them to its tabs.
    buildLists();
    auto &d = m_form;
    d.insertCaption = Tr::tr("Adding a Customer Record");
    d.changeCaption = Tr::tr("Changing a Customer Record");
    d.minimumSize = {360, 160};
    d.setCheckedKeys({{.key = Customer::byName, .text = Tr::tr("by Company / &Name")}});
    d.useIntegrity();
    // A new customer starts active, owing nothing, with the company's tax rates copied in. The
    // rates come from the Defaults buffer, so CustomerForm must have passed its GETCOMPANYDEFAULTS
    // check before this runs.
    d.setPriming([&ctx](CustomerRecord &cus) {
        const DefaultsRecord &def = ctx.file<Defaults>().rec();
        cus.Active = 1;
        cus.SALESTAX1 = Decimal(def.SALESTAX1);
        cus.SALESTAX2 = Decimal(def.SALESTAX2);
        cus.BALANCEDUE = Decimal();
    });
    // Answers the field at fault, or an empty FieldRef when the record may be saved. A company
    // needs its Name; a person needs a last name instead, because buildName makes Name from it.
    d.setFinalCheck([](const CustomerRecord &cus) -> FieldRef {
        if (cus.COMPANY != 0 && cus.Name.isBlank())
            return CUS::Name;
        if (cus.COMPANY == 0 && cus.LNAME.isBlank())
            return CUS::LNAME;
        // A customer may not be billed to itself, whatever the case: Name "Acme" with BillTo
        // "ACME" answers BillTo. A blank BillTo passes.
        if (!cus.BillTo.isBlank() && sameTextIgnoringCase(cus.BillTo.str(), cus.Name.str()))
            return CUS::BillTo;
        return {};
    });
    // The text is copied first because fileNoteFromBox blanks the box on success. When it answers
    // false the box still holds its text, so the copy is dropped and the undo step has nothing to
    // put back.
    d.setWriteWith([this](ThreadContext &c, CustomerRecord &cus) {
        m_movedText = cus.Comments;
        if (!fileNoteFromBox(c, cus))
            m_movedText.clear();
    });
    // Puts the moved text back in the box, so that undoing the write does not lose what the user
    // typed. Clearing the copy keeps an older text from returning at a later undo.
    d.setUndoWith([this](ThreadContext &, CustomerRecord &cus) {
        if (!m_movedText.isEmpty())
            cus.Comments = m_movedText;
        m_movedText.clear();
    });
    d.setFields([this](FormFields<Customer> &f) { declare(f); });
}

void CustomerCall::buildLists() {
    // A function rather than a finished filter: the name is read each time it is called, so the
    // list can follow a name that is still being typed.
    const auto byName = [this] { return Filter().where(CMT::Customer, equal, name()); };
    m_history = ListDescription::of<Comments>(u"CustomerHistory"_s);
    m_history.setSortOrders(
        {ListSortOrderOf<Comments>{.key = Comments::ByCustomer, .thumbStops = false}
             .filtered([this, byName] {
                 Filter f = byName();
                 if (nameTaken()) // matches no note: numbers start at 1
                     f.where(CMT::CmtID, equal, 0);
                 return f;
             })
             .primed([this] { m_ctx.file<Comments>().rec().Customer = name(); })});
    m_history.setColumns(
        {{.title = Tr::tr("Date"), .field = CMT::CMTDATE, .width = 10, .picture = u"d2"_s},
         {.title = Tr::tr("Time"), .field = CMT::CMTTIME, .width = 8, .picture = u"t7"_s},
         {.title = Tr::tr("Subject"), .field = CMT::SUBJECT, .width = 40}});

    m_schedule = ListDescription::of<Schedule>(u"CustomerSchedule"_s);
    // The schedule is only shown here; entries cannot be changed from the customer form.
    m_schedule.updates = false;
    m_schedule.setSortOrders(
        {ListSortOrderOf<Schedule>{.key = Schedule::ByCustomerComp, .thumbStops = false}
             .filtered([this] {
                 // Only entries still open are listed, that is, those with Completed at 0.
                 return Filter()
                     .where(SCH::Customer, equal, name())
                     .where(SCH::Completed, equal, 0);
             })
             .primed([this] {
                 // Sets the same two fields that the filter above fixes; change the two together.
                 auto &sch = m_ctx.file<Schedule>().rec();
                 sch.Customer = name();
                 sch.Completed = 0;
             })});
    m_schedule.setColumns(
        {{.title = Tr::tr("Date"), .field = SCH::ALARMDATE, .width = 10, .picture = u"d2"_s},
         {.title = Tr::tr("Time"), .field = SCH::ALARMTIME, .width = 8, .picture = u"t7"_s},
         {.title = Tr::tr("Action"), .field = SCH::ACTION, .width = 40}});
}

// Tab 0 holds the customer's own fields and is skipped by starting at 1. Comments is recognised by
// its translated caption, so a new caption in declare must be repeated here. That leaves History
// and Schedule, which depend on the name.
void CustomerCall::showTabs(UpdateForm &form) const {
    const bool named = !customer().Name.isBlank();
    QTabWidget *tabs = form.tabs();
    for (int i = 1; i < tabs->count(); ++i)
        if (tabs->tabText(i) != Tr::tr("&Comments"))
            tabs->setTabVisible(i, named);
}

void CustomerCall::declare(FormFields<Customer> &f) {
    const auto company = [](UpdateForm &w) { return w.record<Customer>().COMPANY != 0; };
    // The Name entry's rule also keeps the History and Schedule tabs to a named customer.
    const auto companyShown = [this, company](UpdateForm &w) {
        showTabs(w);
        return company(w);
    };
    // For a person, rebuilds Name whenever the first or last name is accepted. The panels are
    // refreshed because their filters use Name. A company keeps the name typed for it, and the
    // entry is accepted either way.
    const auto buildName = [this](UpdateForm &w) {
        auto &cus = w.record<Customer>();
        if (cus.COMPANY == 0) {
            cus.Name = composePersonName(cus.LNAME, cus.FNAME);
            w.redisplay(CUS::Name);
            for (const auto &panel : w.panels())
                panel->refresh();
        }
        return true;
    };
    const auto exempt1 = [](UpdateForm &w) { return w.record<Customer>().TAX1EXEMPT != 0; };
    const auto exempt2 = [](UpdateForm &w) { return w.record<Customer>().TAX2EXEMPT != 0; };

    f.tab(Tr::tr("Customer &Information"));
    f.row([&] {
        f.check(CUS::Active, Tr::tr("Active"));
        f.check(CUS::COMPANY, Tr::tr("Company"));
    });
    // Hidden for a person, whose Name is composed from the two entries below.
    f.text(CUS::Name, Tr::tr("Company:")).shownWhen(companyShown);
    f.row([&] {
        f.text(CUS::FNAME, Tr::tr("First Name:")).onAccept(buildName);
        f.text(CUS::LNAME, Tr::tr("Last Name:")).onAccept(buildName);
    });
    f.text(CUS::ADDRESS1, Tr::tr("Address:"));
    f.text(CUS::ADDRESS2, QString());
    f.row([&] {
        f.text(CUS::CITY, Tr::tr("City:"));
        f.text(CUS::STATE, Tr::tr("St/Country:"));
        f.text(CUS::ZipCode, Tr::tr(" Zip/Postal Code:"));
    });
    f.row([&] {
        f.column([&] {
            f.text(CUS::PHONE1, Tr::tr(" Phone:")).onAccept(formatsPhone(CUS::PHONE1));
            f.text(CUS::PHONE2, Tr::tr(" Phone 2:")).onAccept(formatsPhone(CUS::PHONE2));
            f.text(CUS::FAX, Tr::tr("Fax:")).onAccept(formatsPhone(CUS::FAX));
        });
        f.column([&] {
            f.number(CUS::CREDITLIMIT, Tr::tr("Credit Limit:"), u"n$-15.2b"_s);
            f.display(CUS::BALANCEDUE, Tr::tr("Balance Due:"), u"n$-15.2"_s);
            f.choice(CUS::PRICECLASS, Tr::tr("Price Class:"),
                     QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"C"_s, u"R"_s})
                .onAccept([](UpdateForm &w) {
                    // A blank price class is turned down with a beep, so the user has to settle on
                    // one of the listed values.
                    if (!w.record<Customer>().PRICECLASS.isBlank())
                        return true;
                    QApplication::beep();
                    return false;
                });
        });
    });
    // The choice is made over CustRef, so picking another customer leaves the one being edited in
    // the Customer buffer.
    f.lookup(CUS::BillTo, Tr::tr("Bill To:"))
        .over(LookupSource::of(CSR::Name, CustRef::byName, CustRefBrowse));
    f.row([&] {
        f.check(CUS::TAX1EXEMPT, Tr::tr("Tax 1 Exempt"));
        // The licence number appears only while the exempt box is ticked; the rate beside it has
        // no such rule.
        f.text(CUS::TAXLIC1, Tr::tr("Tax#:")).shownWhen(exempt1);
        f.number(CUS::SALESTAX1, QString(), u"n9.4b"_s).hint(Tr::tr("Sales Tax #1 %"));
    });
    f.row([&] {
        f.check(CUS::TAX2EXEMPT, Tr::tr("Tax 2 Exempt"));
        f.text(CUS::TAXLIC2, Tr::tr("Tax#2:")).shownWhen(exempt2);
        f.number(CUS::SALESTAX2, QString(), u"n9.4b"_s).hint(Tr::tr("Sales Tax #2 %"));
    });
    f.text(CUS::EMAIL, Tr::tr("eMail:")).onDoubleClick(sendsEmail(CUS::EMAIL));

    f.tab(Tr::tr("&Comments"));
    f.memo(CUS::Comments, Tr::tr("Comments:"), 8);
    f.tab(Tr::tr("&History"));
    // The list description names no form, so its buttons come to notesButton, which runs
    // CustComments itself. notesButton takes panels().front() for this list, so it must stay ahead
    // of the Schedule list.
    f.list(m_history)
        .onButton([this](UpdateForm &form, Request request) { notesButton(form, request); })
        .detail(CMT::Notes);
    f.tab(Tr::tr("&Schedule"));
    f.list(m_schedule).detail(SCH::Comments);
}

// Starts the note form without waiting for it: QCoro::connect runs the callback once CustComments
// has ended, with the customer form as context object. A blank or taken name stops the button
// before anything is filed.
void CustomerCall::notesButton(UpdateForm &form, Request request) {
    // A note is filed under the name typed so far; never under another customer's.
    if (customer().Name.isBlank() || nameTaken()) {
        QApplication::beep();
        return;
    }
    // The list's page holds only its columns: the form edits the whole note as stored.
    if (request != Request::Insert && !form.panels().front()->controller().reReadHighlighted())
        return;
    // CustComments learns from the context whether to insert, change or delete.
    m_ctx.setRequest(request);
    QCoro::connect(CustComments(m_ctx), &form, [this, &form, request] {
        // The answer and the note's number are taken first, before the context is reset and the
        // panels read the Comments file again.
        const bool completed = m_ctx.response() == Response::Completed;
        const Long id = m_ctx.file<Comments>().rec().CmtID;
        // Without this reset the customer form could take the note form's request and answer for
        // its own.
        m_ctx.setRequest(Request::None);
        m_ctx.setResponse(Response::None);
        m_notesUsed = true;
        // Only a completed insert is remembered. A note that was merely changed existed before and
        // must survive a cancelled customer.
        if (completed && request == Request::Insert)
            m_addedNotes.append(id);
        // First and last name are locked as well, because buildName would otherwise compose a new
        // Name and part the customer from its notes.
        if (m_request == Request::Insert) // the name the notes were filed under stays
            for (const FieldRef field :
                 {FieldRef(CUS::Name), FieldRef(CUS::FNAME), FieldRef(CUS::LNAME)})
                if (auto *entry = dynamic_cast<TextEntry *>(form.binding(field)))
                    entry->lineEdit()->setReadOnly(true);
        for (const auto &panel : form.panels())
            panel->refresh();
    });
}

// Deletes by number and not by customer name, so notes that were already on file stay. The
// deletions share one transaction, and a number no longer found is passed over.
void CustomerCall::removeAddedNotes() {
    if (m_addedNotes.isEmpty())
        return;
    FileUse files(m_ctx);
    auto &cmt = files.use<Comments>();
    Transaction t(m_ctx.database());
    if (!t.started())
        return;
    for (const Long id : std::as_const(m_addedNotes)) {
        cmt.rec().CmtID = id;
        if (cmt.get(Comments::ByCmtID) == Condition::Ok)
            cmt.remove();
    }
    static_cast<void>(t.commit());
}

} // namespace

// The box is blanked only after the add has succeeded, so each false return leaves the text where
// it was. A box of blanks also answers false.
bool fileNoteFromBox(ThreadContext &ctx, CustomerRecord &customer) {
    const QString text = customer.Comments;
    if (rightTrimmed(text).isEmpty())
        return false;
    FileUse files(ctx);
    auto &cmt = files.use<Comments>();
    if (!files.ok())
        return false;
    // A filter left on the file could hide the highest number, and the new note would then repeat
    // one in use. Stepping back from the end of ByCmtID finds the last note.
    cmt.setFilter({});
    cmt.set(Comments::ByCmtID);
    const Condition last = cmt.previous();
    // NoRecord just means that the file has no notes yet. After another failure the highest number
    // is unknown, so nothing is added.
    if (last != Condition::Ok && last != Condition::NoRecord)
        return false;
    // With 41 as the highest number the new note gets 42; in an empty file it gets 1.
    const Long next = last == Condition::Ok ? cmt.rec().CmtID + 1 : 1;
    // The buffer still holds the last note read, whose fields must not carry over into the new
    // one.
    cmt.clear();
    cmt.rec().CmtID = next;
    cmt.rec().Customer = customer.Name;
    cmt.rec().CMTDATE = DateTime::today();
    cmt.rec().CMTTIME = DateTime::clockNow();
    cmt.rec().SUBJECT = text;
    cmt.rec().Notes = text;
    if (cmt.add() != Condition::Ok)
        return false;
    customer.Comments = QString();
    return true;
}

QCoro::Task<> CustomerBrowse(ThreadContext &ctx) {
    // This variable and the box bound to it belong to one call, so the description is built anew
    // each time rather than kept static as in CustRefBrowse.
    Byte active = 0; // Loc:Active
    const ActiveBox<Customer> box(ctx, CUS::Active, active);
    auto d = ListDescription::of<Customer>(CustomerBrowseLauncher);
    d.title = Tr::tr("Customer List");
    d.minimumSize = {350, 170};
    d.checkBoxes = {box.checkBox(Tr::tr("&Active"))};
    d.changeText = Tr::tr("Change");
    // Each caption appears twice, once for all customers and once for active ones, with a key for
    // each: byName and byActiveName, for instance. A tab changed in one set needs the same change
    // in the other.
    d.setSortOrders({box.all({.tab = Tr::tr("by &Name / Company"),
                              .key = Customer::byName,
                              .locator = incremental}),
                     box.all({.tab = Tr::tr("by &First Name"), .key = Customer::byFirstName}),
                     box.all({.tab = Tr::tr("by &Last Name"), .key = Customer::byLastName}),
                     box.active({.tab = Tr::tr("by &Name / Company"),
                                 .key = Customer::byActiveName,
                                 .locator = incremental}),
                     box.active({.tab = Tr::tr("by &First Name"),
                                 .key = Customer::byActiveFName,
                                 .locator = incremental}),
                     box.active({.tab = Tr::tr("by &Last Name"),
                                 .key = Customer::byActiveLName,
                                 .locator = incremental})});
    d.setColumns(customerColumns<Customer>(14, 19));
    d.setCarried({CUS::Active});
    d.form = CustomerForm;
    co_await runList(ctx, d);
}

QCoro::Task<> CustRefBrowse(ThreadContext &ctx) {
    // Built at the first call and then shared, which works because it refers to nothing that
    // belongs to a single call.
    static const ListDescription list = [] {
        auto d = ListDescription::of<CustRef>(u"CustRefBrowse"_s);
        d.title = Tr::tr("Select Customer to Bill To");
        d.minimumSize = {350, 170};
        d.updates = false;
        d.setSortOrders(
            {{.tab = Tr::tr("by &Name / Company"), .key = CustRef::byName, .locator = incremental},
             {.tab = Tr::tr("by &First Name"), .key = CustRef::byFirstName, .locator = incremental},
             {.tab = Tr::tr("by &Last Name"), .key = CustRef::byLastName, .locator = incremental}});
        d.setColumns(customerColumns<CustRef>(15, 20));
        return d;
    }();
    co_await runList(ctx, list);
}

QCoro::Task<> CustomerForm(ThreadContext &ctx) {
    // Saved now because the notes reset the context's request while the form is open, and the
    // request is needed again at the end.
    const Request request = ctx.request();
    FileUse files(ctx);
    files.use<Comments>();
    files.use<CustRef>();
    files.use<Customer>();
    files.use<Defaults>();
    files.use<Schedule>();
    if (!files.ok())
        co_return;
    if (GETCOMPANYDEFAULTS(ctx, 1) != 0) {
        QApplication::beep();
        message(QString(), Tr::tr("Please set company defaults first"));
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    // Must outlive runForm, since the form's callbacks point into it. As a local of the coroutine
    // it stays alive across the co_await.
    CustomerCall call(ctx, request);
    co_await runForm(ctx, call.form());
    // Anything but Completed counts as giving up the insert. A change keeps its notes, because
    // their customer is still on file.
    if (request == Request::Insert && ctx.response() != Response::Completed)
        call.removeAddedNotes();
}

QCoro::Task<> CustComments(ThreadContext &ctx) {
    // Copied before the form opens, so priming does not depend on what the Customer buffer holds
    // later.
    const QString customer = ctx.file<Customer>().rec().Name;
    auto d = FormDescription::of<Comments>(u"CustComments"_s);
    d.insertCaption = Tr::tr("Customer Comments");
    d.changeCaption = Tr::tr("Customer Comments");
    d.minimumSize = {300, 150};
    d.setNumberKey(Comments::ByCmtID);
    d.setCheckedKeys({{.key = Comments::ByCmtID, .text = u"CMT:ByCmtID"_s}});
    d.useIntegrity();
    d.setPriming([customer](CommentsRecord &cmt) {
        cmt.Customer = customer;
        cmt.CMTDATE = DateTime::today();
        cmt.CMTTIME = DateTime::clockNow();
    });
    d.setFields([](FormFields<Comments> &f) {
        // Customer, date and time are display only: a note cannot be moved to another customer or
        // given another date here.
        f.display(CMT::Customer, Tr::tr("Customer:"));
        f.row([&] {
            f.display(CMT::CMTDATE, Tr::tr("Date:"), u"d2"_s);
            f.display(CMT::CMTTIME, QString(), u"t7"_s);
        });
        f.text(CMT::SUBJECT, Tr::tr("Subject:"));
        f.memo(CMT::Notes, Tr::tr("Notes:"), 8);
    });
    co_await runForm(ctx, d);
}

} // namespace vtrgl
