// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/integrity.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Buffer, position and filter belong to the context passed in. The tests use this by preparing and
// checking records through data.context() while the procedures work on their own ThreadContext. A
// label not listed here stops at the assertion in debug builds, so a new file needs its own
// branch.
RecordFile &fileOf(FileContext &ctx, const QString &label) {
    RecordFile *f = nullptr;
    if (label == "Customer")
        f = &ctx.file<Customer>();
    else if (label == "Comments")
        f = &ctx.file<Comments>();
    else if (label == "Orders")
        f = &ctx.file<Orders>();
    else if (label == "Schedule")
        f = &ctx.file<Schedule>();
    else if (label == "Charges")
        f = &ctx.file<Charges>();
    else if (label == "Payments")
        f = &ctx.file<Payments>();
    else if (label == "Vendors")
        f = &ctx.file<Vendors>();
    else if (label == "VenProds")
        f = &ctx.file<VenProds>();
    else if (label == "Products")
        f = &ctx.file<Products>();
    else if (label == "Manufact")
        f = &ctx.file<Manufact>();
    else if (label == "Groups")
        f = &ctx.file<Groups>();
    else if (label == "Terms")
        f = &ctx.file<Terms>();
    else if (label == "ItemsOrd")
        f = &ctx.file<ItemsOrd>();
    else if (label == "PO")
        f = &ctx.file<PO>();
    Q_ASSERT_X(f, "fileOf", qPrintable(label));
    // Opened on first use and left open. This opening does not count in ctx.used(): the row "a
    // note alone" loads Comments through the tested context and still expects a use count of 0.
    if (!f->isOpen())
        f->open();
    return *f;
}

// Sets fields of the buffer by name: "Name=acme;CITY=Here".
void assign(RecordFile &f, const QString &assignments) {
    // A value cannot contain a semicolon, since that ends the assignment. A failed check here
    // returns from this function alone, so the caller goes on with a partly filled buffer, though
    // the test is marked as failed.
    for (const QString &a : assignments.split(u';', Qt::SkipEmptyParts)) {
        const QString name = a.section(u'=', 0, 0);
        // Takes all that follows the first equals sign, so a value may contain further ones.
        const QString value = a.section(u'=', 1);
        const int field = f.def().fieldIndex(name);
        QVERIFY2(field >= 0, qPrintable(name));
        switch (f.def().fields.at(field).type) {
        case FieldType::Text:
        case FieldType::Memo:
            f.def().setValue(field, f.buffer(), value);
            break;
        case FieldType::Decimal:
            // Decimals are stored as scaled whole numbers: 100.00 in a field with two places is
            // set as 10000.
            f.def().setValue(field, f.buffer(),
                             Decimal::fromString(value, f.def().fields.at(field).places).scaled());
            break;
        default:
            // Other types are set as whole numbers; text that is not a number becomes 0.
            f.def().setValue(field, f.buffer(), value.toLongLong());
        }
    }
}

// Adds records: "Customer:Name=acme|Comments:CmtID=1;Customer=acme".
void addRecords(FileContext &ctx, const QString &records) {
    for (const QString &r : records.split(u'|', Qt::SkipEmptyParts)) {
        RecordFile &f = fileOf(ctx, r.section(u':', 0, 0));
        // Without this, fields the next record does not name would keep the values of the one
        // before it in the same file.
        f.clear();
        assign(f, r.section(u':', 1));
        QCOMPARE(f.add(), Condition::Ok);
    }
}

// "Customer:Name=acme": loads that record by the file's primary key, as a list would.
RecordFile &load(FileContext &ctx, const QString &record) {
    // Just the key fields need to be given. They are put into a cleared buffer, and the read by
    // key 0 then fills in the rest of the record.
    RecordFile &f = fileOf(ctx, record.section(u':', 0, 0));
    f.clear();
    assign(f, record.section(u':', 1));
    // QCOMPARE contains a plain return, which does not compile in a function that returns a
    // reference, so it sits in a lambda. A failed read marks the test as failed, but f is returned
    // all the same.
    [&] { QCOMPARE(f.get(0), Condition::Ok); }();
    return f;
}

// Narrows files as a form's tabs leave them on the thread: "Schedule:Customer=acme;Completed=0".
void narrow(FileContext &ctx, const QString &filters) {
    // The bar separates files and the semicolon the terms of one file's filter. In the example,
    // Schedule gets a single filter with two conditions, Customer equal to acme and Completed
    // equal to 0.
    for (const QString &n : filters.split(u'|', Qt::SkipEmptyParts)) {
        RecordFile &f = fileOf(ctx, n.section(u':', 0, 0));
        Filter filter;
        for (const QString &term : n.section(u':', 1).split(u';')) {
            const int field = f.def().fieldIndex(term.section(u'=', 0, 0));
            Q_ASSERT(field >= 0);
            const QString value = term.section(u'=', 1);
            // Text is compared as a string and other types as whole numbers, so a filter on a
            // decimal field would need its scaled value here.
            filter.where(field, Filter::Compare::Equal,
                         f.def().fields.at(field).type == FieldType::Text
                             ? QVariant(value)
                             : QVariant(value.toLongLong()));
        }
        f.setFilter(filter);
    }
}

// "Comments:VENDOR": that field of every record in primary-key order, comma-separated.
QString column(FileContext &ctx, const QString &qualified) {
    RecordFile &f = fileOf(ctx, qualified.section(u':', 0, 0));
    const int field = f.def().fieldIndex(qualified.section(u':', 1));
    Q_ASSERT(field >= 0);
    QStringList values;
    // Key 0 gives the order on which the expected strings rely. The loop overwrites the file's
    // buffer, which is why the tests pass data.context() and so leave the record under test alone.
    // With no records the result is an empty string.
    f.set(0);
    while (f.next() == Condition::Ok)
        values.append(f.def().value(field, f.buffer()).toString());
    return values.join(u',');
}

// Unpaid charges minus unapplied payments of exactly that name, in cents.
qint64 balance(FileContext &ctx, const QString &name) {
    qint64 cents = 0;
    // The cast holds because fileOf() returns the context's File<Charges> for this label. Names
    // are compared with their letter case, so after a rename from acme to Acme nothing is counted
    // under the old spelling.
    auto &chg = static_cast<File<Charges> &>(fileOf(ctx, "Charges"));
    chg.set(Charges::byId);
    while (chg.next() == Condition::Ok)
        if (chg.rec().Customer.str() == name && chg.rec().Paid == 0)
            cents += chg.rec().UNPAIDBAL.scaled();
    auto &pay = static_cast<File<Payments> &>(fileOf(ctx, "Payments"));
    pay.set(Payments::byId);
    while (pay.next() == Condition::Ok)
        if (pay.rec().Customer.str() == name && pay.rec().Applied == 0)
            cents -= pay.rec().UNAPPAMT.scaled();
    return cents;
}

// The delete, update and snapshot procedures of one file. Since they have the same signatures for
// all these files, a data row can choose them by the label in front of its record.
struct Procedures {
    RIResult (*remove)(ThreadContext &);
    RIResult (*update)(ThreadContext &, RICaller);
    void (*snap)(ThreadContext &);
};

// The braces fill the struct in its order: remove, update, snap. An unknown label ends in the
// assertion, or in null pointers where assertions are compiled out.
Procedures proceduresOf(const QString &label) {
    if (label == "Customer")
        return {RIDeleteCustomer, RIUpdateCustomer, RISnapCustomer};
    if (label == "Vendors")
        return {RIDeleteVendors, RIUpdateVendors, RISnapVendors};
    if (label == "Products")
        return {RIDeleteProducts, RIUpdateProducts, RISnapProducts};
    if (label == "Manufact")
        return {RIDeleteManufact, RIUpdateManufact, RISnapManufact};
    if (label == "Groups")
        return {RIDeleteGroups, RIUpdateGroups, RISnapGroups};
    if (label == "Terms")
        return {RIDeleteTerms, RIUpdateTerms, RISnapTerms};
    if (label == "Comments")
        return {RIDeleteComments, RIUpdateComments, RISnapComments};
    Q_ASSERT_X(false, "proceduresOf", qPrintable(label));
    return {};
}

// A form's change: take the record, snapshot it, edit, save.
RIResult change(ThreadContext &ctx, const QString &record, const QString &edits,
                RICaller caller = RICaller::Form) {
    const Procedures p = proceduresOf(record.section(u':', 0, 0));
    RecordFile &f = load(ctx, record);
    // The snapshot belongs between loading and editing. Once assign() has run, the buffer holds
    // the new name, and the update, which is passed no old value, could not tell which dependants
    // to carry.
    p.snap(ctx);
    assign(f, edits);
    return p.update(ctx, caller);
}

// Needs no snapshot, as the record just loaded still has the key under which its dependants are
// found.
RIResult removeRecord(ThreadContext &ctx, const QString &record) {
    load(ctx, record);
    return proceduresOf(record.section(u':', 0, 0)).remove(ctx);
}

// A customer with dependants in each file that a rename reaches. Some name it in other letter
// case, such as branch's bill-to ACME, one event is completed and one charge is paid. The records
// of other must come through unchanged, which shows that a rename touches nothing else.
const char *const customerFamily =
    "Customer:Name=acme;BillTo=acme|Customer:Name=branch;BillTo=ACME|"
    "Customer:Name=other;BillTo=other|"
    "Comments:CmtID=1;Customer=acme;CMTDATE=80000;CMTTIME=100|"
    "Comments:CmtID=2;Customer=Acme;CMTDATE=80001|Comments:CmtID=3;Customer=other|"
    "Orders:OrdNum=1;CustName=acme;Status=Q|Orders:OrdNum=2;CustName=acme;Status=I;"
    "InvoiceNum=7|Orders:OrdNum=3;CustName=other|"
    "Schedule:SchID=1;Customer=acme|Schedule:SchID=2;Customer=acme;Completed=1;UserID=ann|"
    "Schedule:SchID=3;Customer=other|"
    "Charges:Id=1;Customer=acme;UNPAIDBAL=100.00|Charges:Id=2;Customer=acme;Paid=1|"
    "Charges:Id=3;Customer=acme;InvoiceNum=7;UNPAIDBAL=50.25|"
    "Charges:Id=4;Customer=other;UNPAIDBAL=9.00|"
    "Payments:Id=1;Customer=acme;UNAPPAMT=30.00|Payments:Id=2;Customer=other;UNAPPAMT=1.00";

const QString riDeleteCaption = "Referential Integrity Delete Error";

} // namespace

// Most tests share one shape. addRecords() fills the tables through data.context(), a separate
// ThreadContext runs the procedure, the ScriptedAnswerer collects its messages, and the result is
// read back through data.context(). What is checked is therefore what reached the database and not
// what a buffer holds.
class TstIntegrity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restrictRefuses_data();
    void restrictRefuses();
    void cascadeDeletes_data();
    void cascadeDeletes();
    void keyChangeCarries_data();
    void keyChangeCarries();
    void customerRenameCarriesEverything();
    void tabFiltersHideNoDependant_data();
    void tabFiltersHideNoDependant();
    void failureRollsBackEverything_data();
    void failureRollsBackEverything();
    void transactionCannotStart_data();
    void transactionCannotStart();
    void changeLostToAnotherStation_data();
    void changeLostToAnotherStation();
    void deleteTakesTheCurrentVersion();
};

void TstIntegrity::restrictRefuses_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("label");

    // The note and the event would be deleted along with the customer, so they show whether a
    // refusal that comes later in the delete puts them back.
    const QString customer = "Customer:Name=acme|Comments:CmtID=1;Customer=acme|"
                             "Schedule:SchID=1;Customer=acme|";
    QTest::newRow("customer with an order") << customer + "Orders:OrdNum=1;CustName=acme"
                                            << "Customer:Name=acme"
                                            << "Orders";
    QTest::newRow("order naming the customer in other letter case")
        << customer + "Orders:OrdNum=1;CustName=ACME"
        << "Customer:Name=acme"
        << "Orders";
    // The charge is paid, and the payment in the next row is applied, yet both still block the
    // delete: any reference counts, not just an open balance.
    QTest::newRow("customer with a charge") << customer + "Charges:Id=1;Customer=acme;Paid=1"
                                            << "Customer:Name=acme"
                                            << "Charges";
    QTest::newRow("customer with a payment") << customer + "Payments:Id=1;Customer=acme;Applied=1"
                                             << "Customer:Name=acme"
                                             << "Payments";
    // The product spells the name maker, so the block has to ignore letter case here too.
    QTest::newRow("manufacturer named by a product")
        << "Manufact:Name=Maker|Comments:CmtID=1;MANUFACTURER=Maker|"
           "Products:PartNum=P1;Manufacturer=maker"
        << "Manufact:Name=Maker"
        << "Products";
    QTest::newRow("group used by a product")
        << "Groups:Group=Cables|Products:PartNum=P1;Group=Cables"
        << "Groups:Group=Cables"
        << "Products";
}

void TstIntegrity::restrictRefuses() {
    QFETCH(QString, records);
    QFETCH(QString, parent);
    QFETCH(QString, label);
    TempData data;
    addRecords(data.context(), records);
    // Taken after the records are added and before the procedure runs, so the comparison at the
    // end covers all the tables and not just the parent's file.
    const QString before = dumpTables(data.db());
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;

    QCOMPARE(removeRecord(ctx, parent), RIResult::Failed);
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.last().caption, riDeleteCaption);
    QCOMPARE(answers.last().text, "This record is referenced from the file " + label +
                                      ".  This record cannot be deleted while these references "
                                      "exist.");
    // The notes deleted by the first step are back.
    QCOMPARE(dumpTables(data.db()), before);
}

// Rows: records, the record to delete, then what remains ("Label:Field" = values).
void TstIntegrity::cascadeDeletes_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QStringList>("remains");

    // The second note names the customer as ACME with a trailing blank and still goes. The records
    // of acme2 stay, including its order and charge, so the name must match as a whole and not as
    // a prefix.
    QTest::newRow("customer: notes and every user's events, in any letter case")
        << "Customer:Name=acme|Customer:Name=acme2|"
           "Comments:CmtID=1;Customer=acme;CMTDATE=80000;CMTTIME=5|"
           "Comments:CmtID=2;Customer=ACME ;CMTDATE=80001|Comments:CmtID=3;Customer=acme2|"
           "Schedule:SchID=1;Customer=acme|Schedule:SchID=2;Customer=Acme;Completed=1;"
           "UserID=ann|Schedule:SchID=3;Customer=acme2|Orders:OrdNum=1;CustName=acme2|"
           "Charges:Id=1;Customer=acme2"
        << "Customer:Name=acme"
        << QStringList{"Customer:Name=acme2", "Comments:CmtID=3", "Schedule:SchID=3",
                       "Orders:OrdNum=1", "Charges:Id=1"};
    // CAFÉ matches cafÉ, because c, a and f fold while É is the same letter in both. Café and café
    // end in another letter, so notes 3 and 4 stay and the order for Café does not block the
    // delete.
    QTest::newRow("customer: only ASCII letters fold")
        << "Customer:Name=CAFÉ|Customer:Name=Café|Comments:CmtID=1;Customer=CAFÉ|"
           "Comments:CmtID=2;Customer=cafÉ|Comments:CmtID=3;Customer=Café|"
           "Comments:CmtID=4;Customer=café|Orders:OrdNum=1;CustName=Café"
        << "Customer:Name=CAFÉ"
        << QStringList{"Customer:Name=Café", "Comments:CmtID=3,4", "Orders:OrdNum=1"};
    // Note 3 holds V1 in its Customer field, not in VENDOR, so it stays. The purchase order naming
    // V1 neither blocks the delete nor goes with it.
    QTest::newRow("vendor: notes, events and part-number rows")
        << "Vendors:Name=V1|Vendors:Name=V2|Comments:CmtID=1;VENDOR=V1|"
           "Comments:CmtID=2;VENDOR=V2|Comments:CmtID=3;Customer=V1|"
           "Schedule:SchID=1;VENDOR=v1|Schedule:SchID=2;VENDOR=V2|"
           "VenProds:VPRId=1;PartNum=P1;Vendor=V1|VenProds:VPRId=2;PartNum=P1;Vendor=V2|"
           "PO:PoNum=1;Vendor=V1"
        << "Vendors:Name=V1"
        << QStringList{"Vendors:Name=V2", "Comments:CmtID=2,3", "Schedule:SchID=2",
                       "VenProds:VPRId=2", "PO:PoNum=1"};
    QTest::newRow("product: events and vendor rows; order lines stay")
        << "Products:PartNum=P1|Products:PartNum=P2|Schedule:SchID=1;PRODUCT=P1|"
           "Schedule:SchID=2;PRODUCT=P2|VenProds:VPRId=1;PartNum=P1;Vendor=V1|"
           "VenProds:VPRId=2;PartNum=P2;Vendor=V1|ItemsOrd:IteNum=1;PartNum=P1"
        << "Products:PartNum=P1"
        << QStringList{"Products:PartNum=P2", "Schedule:SchID=2", "VenProds:VPRId=2",
                       "ItemsOrd:IteNum=1"};
    // The one product belongs to M2, so nothing blocks the delete of M1.
    QTest::newRow("manufacturer without products: its notes")
        << "Manufact:Name=M1|Manufact:Name=M2|Comments:CmtID=1;MANUFACTURER=M1|"
           "Comments:CmtID=2;MANUFACTURER=M2|Products:PartNum=P1;Manufacturer=M2"
        << "Manufact:Name=M1"
        << QStringList{"Manufact:Name=M2", "Comments:CmtID=2", "Products:PartNum=P1"};
    // Orders keep their own copy of the terms text, so they neither block the delete nor change.
    QTest::newRow("terms alone, though orders hold them")
        << "Terms:Terms=Net 30|Terms:Terms=Net 60|Orders:OrdNum=1;TERMS=Net 30"
        << "Terms:Terms=Net 30" << QStringList{"Terms:Terms=Net 60", "Orders:OrdNum=1"};
    QTest::newRow("a note alone") << "Comments:CmtID=1;Customer=acme|Comments:CmtID=2;Customer=acme"
                                  << "Comments:CmtID=1" << QStringList{"Comments:CmtID=2"};
}

void TstIntegrity::cascadeDeletes() {
    QFETCH(QString, records);
    QFETCH(QString, parent);
    QFETCH(QStringList, remains);
    TempData data;
    addRecords(data.context(), records);
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;

    QCOMPARE(removeRecord(ctx, parent), RIResult::Done);
    QCOMPARE(answers.messages().size(), 0);
    // Builds the same "Label:Field=values" string from the table and compares it whole, so a
    // mismatch also shows which field was wrong. For example, "Comments:CmtID=2,3" passes only if
    // exactly those two notes are left.
    for (const QString &r : remains)
        QCOMPARE(r.section(u'=', 0, 0) + u'=' + column(data.context(), r.section(u'=', 0, 0)), r);
    // The child files were closed again.
    QCOMPARE(ctx.used(Comments::def()), 0);
    QCOMPARE(ctx.used(Schedule::def()), 0);
}

// Rows: records, the record to change, the edit, then the fields expected afterwards.
void TstIntegrity::keyChangeCarries_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");

    // The note that says v1 gets the new name as well, and so does the completed event. The
    // purchase order keeps V1, since it is not carried.
    QTest::newRow("vendor rename; its purchase orders keep the old name")
        << "Vendors:Name=V1|Comments:CmtID=1;VENDOR=V1;CMTDATE=80000|"
           "Comments:CmtID=2;VENDOR=v1;CMTDATE=80002|Comments:CmtID=3;VENDOR=V2|"
           "Schedule:SchID=1;VENDOR=V1|Schedule:SchID=2;VENDOR=V1;Completed=1|"
           "VenProds:VPRId=1;PartNum=P1;Vendor=V1|VenProds:VPRId=2;PartNum=P2;Vendor=V1|"
           "PO:PoNum=1;Vendor=V1"
        << "Vendors:Name=V1"
        << "Name=Vendor One"
        << QStringList{"Comments:VENDOR=Vendor One,Vendor One,V2",
                       "Schedule:VENDOR=Vendor One,Vendor One",
                       "VenProds:Vendor=Vendor One,Vendor One", "PO:Vendor=V1"};
    // The event for P10 must stay as it is: P1 is just the beginning of that part number.
    QTest::newRow("part number; order lines keep the old one")
        << "Products:PartNum=P1|Schedule:SchID=1;PRODUCT=P1|Schedule:SchID=2;PRODUCT=P10|"
           "VenProds:VPRId=1;PartNum=P1;Vendor=V1|ItemsOrd:IteNum=1;PartNum=P1"
        << "Products:PartNum=P1"
        << "PartNum=P9"
        << QStringList{"Schedule:PRODUCT=P9,P10", "VenProds:PartNum=P9", "ItemsOrd:PartNum=P1"};
    // A product naming the manufacturer blocks its delete but not its rename, which is carried
    // into the product.
    QTest::newRow("manufacturer rename")
        << "Manufact:Name=Maker|Comments:CmtID=1;MANUFACTURER=Maker|"
           "Products:PartNum=P1;Manufacturer=Maker|Products:PartNum=P2;Manufacturer=Other"
        << "Manufact:Name=Maker"
        << "Name=Makers Ltd"
        << QStringList{"Comments:MANUFACTURER=Makers Ltd",
                       "Products:Manufacturer=Makers Ltd,Other"};
    // Both spellings, Cables and cables, end up as Wiring.
    QTest::newRow("group rename")
        << "Groups:Group=Cables|Products:PartNum=P1;Group=Cables|Products:PartNum=P2;Group=cables"
        << "Groups:Group=Cables"
        << "Group=Wiring" << QStringList{"Products:Group=Wiring,Wiring"};
    QTest::newRow("terms text; orders keep the old one")
        << "Terms:Terms=Net 30|Orders:OrdNum=1;TERMS=Net 30"
        << "Terms:Terms=Net 30"
        << "Terms=Net 45" << QStringList{"Terms:Terms=Net 45", "Orders:TERMS=Net 30"};
}

void TstIntegrity::keyChangeCarries() {
    QFETCH(QString, records);
    QFETCH(QString, parent);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    TempData data;
    addRecords(data.context(), records);
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;

    // Run on ctx and read back below through data.context(), so the new names must have been
    // committed to the tables and not just be in a buffer.
    QCOMPARE(change(ctx, parent, edit), RIResult::Done);
    QCOMPARE(answers.messages().size(), 0);
    for (const QString &e : expected)
        QCOMPARE(e.section(u'=', 0, 0) + u'=' + column(data.context(), e.section(u'=', 0, 0)), e);
}

void TstIntegrity::customerRenameCarriesEverything() {
    TempData data;
    addRecords(data.context(), customerFamily);
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    const qint64 owed = balance(data.context(), "acme");
    // In cents: charge 1 gives 100.00, charge 3 gives 50.25 and payment 1 takes off 30.00, which
    // leaves 120.25. Charge 2 is paid and does not count.
    QCOMPARE(owed, 10000 + 5025 - 3000);

    // The expected lists follow primary-key order. In Customer the renamed record comes before
    // branch and other, and in the other files the ids decide. The unpaid balance must move to the
    // new name unchanged.
    const auto carriedTo = [&](const QString &name) {
        QCOMPARE(column(data.context(), "Customer:Name"), name + ",branch,other");
        QCOMPARE(column(data.context(), "Customer:BillTo"), name + ',' + name + ",other");
        QCOMPARE(column(data.context(), "Comments:Customer"), name + ',' + name + ",other");
        QCOMPARE(column(data.context(), "Orders:CustName"), name + ',' + name + ",other");
        QCOMPARE(column(data.context(), "Schedule:Customer"), name + ',' + name + ",other");
        QCOMPARE(column(data.context(), "Charges:Customer"),
                 name + ',' + name + ',' + name + ",other");
        QCOMPARE(column(data.context(), "Payments:Customer"), name + ",other");
        QCOMPARE(balance(data.context(), name), owed);
    };

    // Letter case alone is a change, carried like any other.
    QCOMPARE(change(ctx, "Customer:Name=acme", "Name=Acme"), RIResult::Done);
    carriedTo("Acme");
    // The buffer is the record as saved, its own bill-to included: saving again works.
    auto &cus = ctx.file<Customer>();
    QCOMPARE(cus.rec().BillTo.str(), "Acme");
    cus.rec().CITY = "Springfield";
    // No new load or snapshot is made before this save, so the first update must have left the
    // record ready for the next one.
    QCOMPARE(RIUpdateCustomer(ctx, RICaller::Form), RIResult::Done);

    QCOMPARE(change(ctx, "Customer:Name=Acme", "Name=Acme Trading"), RIResult::Done);
    carriedTo("Acme Trading");
    // Nothing may be left under the old name. The balance of other stays at 9.00 less 1.00.
    QCOMPARE(balance(data.context(), "acme"), 0);
    QCOMPARE(balance(data.context(), "other"), 900 - 100);
    QCOMPARE(answers.messages().size(), 0);
}

// The History, Schedule and Vendors tabs of the customer and product forms narrow the thread's
// files to the name in the form, the one typed over the old name included. Rows: records, the
// tabs' filters, the record, the edit (empty: delete), then the fields expected afterwards.
void TstIntegrity::tabFiltersHideNoDependant_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");

    // Event 2 is completed and belongs to another user, so a tab showing open events would not
    // list it. It must still follow the customer.
    const QString company = "Customer:Name=acme|Comments:CmtID=1;Customer=acme|"
                            "Comments:CmtID=2;Customer=acme|Comments:CmtID=3;Customer=other|"
                            "Schedule:SchID=1;Customer=acme|"
                            "Schedule:SchID=2;Customer=acme;Completed=1;UserID=ann";
    // The filter already asks for the new name, which no note has before the rename. A procedure
    // that read through it would find nothing to carry.
    QTest::newRow("company rename after History was opened")
        << company << "Comments:Customer=Acme Trading"
        << "Customer:Name=acme"
        << "Name=Acme Trading"
        << QStringList{"Comments:Customer=Acme Trading,Acme Trading,other",
                       "Schedule:Customer=Acme Trading,Acme Trading"};
    QTest::newRow("person rename")
        << "Customer:Name=Lee, Ann;LNAME=Lee;FNAME=Ann|Comments:CmtID=1;Customer=Lee, Ann|"
           "Schedule:SchID=1;Customer=Lee, Ann"
        << "Comments:Customer=Li, Ann|Schedule:Customer=Li, Ann;Completed=0"
        << "Customer:Name=Lee, Ann"
        << "Name=Li, Ann;LNAME=Li"
        << QStringList{"Comments:Customer=Li, Ann", "Schedule:Customer=Li, Ann"};
    // The filter hides event 2, yet both events must get the new spelling.
    QTest::newRow("completed events") << company << "Schedule:Customer=acme;Completed=0"
                                      << "Customer:Name=acme"
                                      << "Name=Acme" << QStringList{"Schedule:Customer=Acme,Acme"};
    // The expected "Schedule:SchID=" with nothing after it means that no event is left, the hidden
    // one included. Note 3 belongs to another customer and stays.
    QTest::newRow("completed events of a deleted customer")
        << company << "Schedule:Customer=acme;Completed=0"
        << "Customer:Name=acme"
        << "" << QStringList{"Schedule:SchID=", "Comments:CmtID=3"};
    QTest::newRow("part number after the Vendors tab was opened")
        << "Products:PartNum=ABC-1|VenProds:VPRId=1;PartNum=ABC-1;Vendor=V1|"
           "VenProds:VPRId=2;PartNum=ABC-1;Vendor=V2|Schedule:SchID=1;PRODUCT=ABC-1"
        << "VenProds:PartNum=ABC-9|Schedule:PRODUCT=ABC-9;Completed=0"
        << "Products:PartNum=ABC-1"
        << "PartNum=ABC-9" << QStringList{"VenProds:PartNum=ABC-9,ABC-9", "Schedule:PRODUCT=ABC-9"};
}

void TstIntegrity::tabFiltersHideNoDependant() {
    QFETCH(QString, records);
    QFETCH(QString, filters);
    QFETCH(QString, parent);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    TempData data;
    addRecords(data.context(), records);
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    // Set on the tested context after the records are added. The context used for reading back has
    // no filter, so it shows all the records.
    narrow(ctx, filters);
    // The lambda returns a copy, since auto drops the reference. The list before therefore keeps
    // the filters as they were and would not follow a later change.
    const auto filterOf = [&](const QString &n) {
        return fileOf(ctx, n.section(u':', 0, 0)).filter();
    };
    const QStringList narrowed = filters.split(u'|');
    QList<Filter> before;
    for (const QString &n : narrowed)
        before.append(filterOf(n));

    // One row set serves both procedures: a row without an edit runs the delete, the others the
    // update.
    QCOMPARE(edit.isEmpty() ? removeRecord(ctx, parent) : change(ctx, parent, edit),
             RIResult::Done);
    QCOMPARE(answers.messages().size(), 0);
    for (const QString &e : expected)
        QCOMPARE(e.section(u'=', 0, 0) + u'=' + column(data.context(), e.section(u'=', 0, 0)), e);
    // The tabs' lists keep their filters.
    for (qsizetype i = 0; i < narrowed.size(); ++i)
        QVERIFY(filterOf(narrowed.at(i)) == before.at(i));
}

// Rows: records, a trigger that makes one write fail (or a clash already in the records),
// the procedure's call, its warning, and what repairs the failure for a second try.
void TstIntegrity::failureRollsBackEverything_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("trap");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("edit"); // empty: delete
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("repair");

    // Removes whatever write trap a row has set, so it serves as the repair for the rows that use
    // one.
    const QString dropTrap = dropWriteTrap();
    const QString deleteError = "Delete Operation Error";
    const QString updateError = "Update Operation Error";
    const QString refused = trappedError();
    const QString deleteText = "An error (" + refused +
                               ") was experienced when attempting to delete a record from the "
                               "file %1.";
    // Both places are filled by a single arg() call with two values, which replaces them in one
    // pass, so the error text cannot disturb the second place.
    const QString updateText = "An error (%1) was experienced when attempting to update a "
                               "record from the file.  Probable Cause: %2.";
    const QString vendor = "Vendors:Name=V1|Comments:CmtID=1;VENDOR=V1|Schedule:SchID=1;VENDOR=V1|"
                           "VenProds:VPRId=1;PartNum=P1;Vendor=V1";

    // The trap is on one of the vendor's dependants, so deletes done in other files before it must
    // be undone as well.
    QTest::newRow("vendor delete, part-number row fails")
        << vendor << writeTrap("DELETE", "VenProds") << "Vendors:Name=V1"
        << "" << deleteError << deleteText.arg("VenProds") << dropTrap;
    QTest::newRow("customer delete, last step fails")
        << "Customer:Name=acme|Comments:CmtID=1;Customer=acme|Schedule:SchID=1;Customer=acme|"
           "Orders:OrdNum=1;CustName=other"
        << writeTrap("DELETE", "Schedule") << "Customer:Name=acme"
        << "" << deleteError << deleteText.arg("Schedule") << dropTrap;
    // Here the failing write is that of the parent itself, so its dependants have to come back
    // too.
    QTest::newRow("vendor delete, the vendor itself fails")
        << vendor << writeTrap("DELETE", "Vendors") << "Vendors:Name=V1"
        << "" << deleteError << deleteText.arg("Vendors") << dropTrap;
    QTest::newRow("vendor rename, events fail")
        << vendor << writeTrap("UPDATE", "Schedule") << "Vendors:Name=V1"
        << "Name=V9" << updateError << updateText.arg(refused, "Schedule") << dropTrap;
    // Uses no trap. Part P1 is already supplied by V9, so carrying V1 to V9 would give VenProds
    // the pair P1 and V9 twice. Deleting row 2 removes the clash, and the second try goes through.
    QTest::newRow("vendor rename onto a part it already supplies")
        << vendor + "|VenProds:VPRId=2;PartNum=P1;Vendor=V9"
        << ""
        << "Vendors:Name=V1"
        << "Name=V9" << updateError << updateText.arg("Creates a duplicate key (40)", "VenProds")
        << "DELETE FROM \"VenProds\" WHERE \"VPRId\" = 2";
    QTest::newRow("customer rename, payments fail")
        << QString(customerFamily) << writeTrap("UPDATE", "Payments") << "Customer:Name=acme"
        << "Name=Acme Trading" << updateError << updateText.arg(refused, "Payments") << dropTrap;
    // This trap is limited to the record named branch. The renamed customer is in the same file
    // and may be written; the failure comes when its new name is carried into branch's bill-to.
    QTest::newRow("customer rename, bill-to customer fails")
        << QString(customerFamily) << writeTrap("UPDATE", "Customer", "refused", "Name", "branch")
        << "Customer:Name=acme"
        << "Name=Acme Trading" << updateError << updateText.arg(refused, "Customer") << dropTrap;
    // The new number p2 clashes with P2, as the key ignores letter case. The event for P1 must
    // keep the old number.
    QTest::newRow("part number of another product")
        << "Products:PartNum=P1|Products:PartNum=P2|Schedule:SchID=1;PRODUCT=P1"
        << ""
        << "Products:PartNum=P1"
        << "PartNum=p2" << updateError << updateText.arg("Creates a duplicate key (40)", "Products")
        << "DELETE FROM \"Products\" WHERE \"PartNum\" = 'P2'";
}

void TstIntegrity::failureRollsBackEverything() {
    QFETCH(QString, records);
    QFETCH(QString, trap);
    QFETCH(QString, parent);
    QFETCH(QString, edit);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, repair);
    TempData data;
    addRecords(data.context(), records);
    if (!trap.isEmpty())
        QVERIFY(data.db().exec(trap).status.ok());
    // Taken with the trap already set, so the comparison sees just what the failed procedure
    // leaves behind.
    const QString before = dumpTables(data.db());
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;

    const bool deleting = edit.isEmpty();
    QCOMPARE(deleting ? removeRecord(ctx, parent) : change(ctx, parent, edit), RIResult::Failed);
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.last().caption, caption);
    QCOMPARE(answers.last().text, text);
    QCOMPARE(dumpTables(data.db()), before);
    // The failure must also end the transaction. The repair and the second attempt run on this
    // same connection and would otherwise fall inside it.
    QVERIFY(!data.db().inTransaction());

    // Trying again once the cause is gone succeeds: the form's edits and the record's watch
    // survived the failure.
    QVERIFY(data.db().exec(repair).status.ok());
    const Procedures p = proceduresOf(parent.section(u':', 0, 0));
    // Called directly and not through change() or removeRecord(), which would load the record
    // again and so hide a buffer that the failure had spoilt.
    QCOMPARE(deleting ? p.remove(ctx) : p.update(ctx, RICaller::Form), RIResult::Done);
    // Still the one message from the first attempt: the successful retry gives no warning.
    QCOMPARE(answers.messages().size(), 1);
}

void TstIntegrity::transactionCannotStart_data() {
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("text");
    QTest::newRow("delete") << true
                            << "Error: (File locked by another station (32)) attempting to frame "
                               "the delete transaction on Customer.  Delete transaction cancelled.";
    // Even a save that renames nothing needs its transaction.
    QTest::newRow("update") << false
                            << "Error: (File locked by another station (32)) attempting to frame "
                               "the update transaction on Customer.  Update transaction cancelled.";
}

void TstIntegrity::transactionCannotStart() {
    QFETCH(bool, deleting);
    QFETCH(QString, text);
    TempData data;
    addRecords(data.context(), "Customer:Name=acme|Comments:CmtID=1;Customer=acme");
    const QString before = dumpTables(data.db());
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    // A second station on the same data, so that its transaction can stand in the way of the
    // procedure's own.
    auto other = data.openStation();
    {
        // Held during the call and ended with this block, before the tables are compared.
        Transaction held(*other);
        QVERIFY(held.started());
        // The update edits just CITY, so it has no dependants to carry and still has to fail when
        // its transaction cannot begin.
        QCOMPARE(deleting ? removeRecord(ctx, "Customer:Name=acme")
                          : change(ctx, "Customer:Name=acme", "CITY=Here"),
                 RIResult::Failed);
    }
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.last().caption, "Transaction Framing Error");
    QCOMPARE(answers.last().text, text);
    QCOMPARE(dumpTables(data.db()), before);
    // Files of dependants must not stay in use when the procedure gives up this early.
    QCOMPARE(ctx.used(Comments::def()), 0);
}

void TstIntegrity::changeLostToAnotherStation_data() {
    // Converted to RICaller in the test. The caller changes the wording of the warning, not the
    // outcome: both rows expect ChangedByOther.
    QTest::addColumn<int>("fromForm");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("form") << 1 << "Record Was Not Updated"
                          << "This record was changed by another station. Those changes will now "
                             "be displayed. Use the Ditto Button or Ctrl+' to recall your changes.";
    QTest::newRow("no form") << 0 << "Update Operation Error"
                             << "This record was changed by another station.";
}

void TstIntegrity::changeLostToAnotherStation() {
    QFETCH(int, fromForm);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    TempData data;
    addRecords(data.context(), "Customer:Name=acme|Comments:CmtID=1;Customer=acme");
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    auto &cus = static_cast<File<Customer> &>(load(ctx, "Customer:Name=acme"));
    // Taken before the other station's change, so the snapshot describes a version that is out of
    // date by the time of the save.
    RISnapCustomer(ctx);

    // Meanwhile another station renames the customer, and its notes follow.
    auto station = data.openStation();
    // A context of its own gives the other station its own buffer, so its change does not touch
    // the record held in cus.
    ThreadContext there(*station);
    QCOMPARE(change(there, "Customer:Name=acme", "Name=Acme Corp;CITY=Elsewhere"), RIResult::Done);

    cus.rec().Name = "Acme Trading";
    cus.rec().CITY = "Here";
    QCOMPARE(RIUpdateCustomer(ctx, RICaller(fromForm)), RIResult::ChangedByOther);
    QCOMPARE(answers.messages().size(), 1);
    QCOMPARE(answers.last().caption, caption);
    QCOMPARE(answers.last().text, text);
    // That station's version is shown; nothing of ours was written.
    QCOMPARE(cus.rec().Name.str(), "Acme Corp");
    QCOMPARE(cus.rec().CITY.str(), "Elsewhere");
    QCOMPARE(column(data.context(), "Comments:Customer"), "Acme Corp");

    // Saving again renames what is in the file now, the notes with it.
    cus.rec().Name = "Acme Trading";
    // Works without a new snapshot, so the refusal must have renewed it. The dependants now have
    // to be found under Acme Corp, not under acme as first loaded.
    QCOMPARE(RIUpdateCustomer(ctx, RICaller(fromForm)), RIResult::Done);
    QCOMPARE(column(data.context(), "Customer:Name"), "Acme Trading");
    // Elsewhere stays, because after the refusal just the name was typed again and the first edit
    // of CITY had been replaced.
    QCOMPARE(column(data.context(), "Customer:CITY"), "Elsewhere");
    QCOMPARE(column(data.context(), "Comments:Customer"), "Acme Trading");
}

// Unlike an update, a delete is not refused when another station has changed the record since it
// was loaded. It deletes the record as it now stands, with its note, and gives no message.
void TstIntegrity::deleteTakesTheCurrentVersion() {
    TempData data;
    addRecords(data.context(), "Customer:Name=acme|Comments:CmtID=1;Customer=acme");
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    load(ctx, "Customer:Name=acme");
    auto station = data.openStation();
    ThreadContext there(*station);
    QCOMPARE(change(there, "Customer:Name=acme", "CITY=Elsewhere"), RIResult::Done);

    // Called directly because removeRecord() would load the record again, and the buffer would
    // then no longer hold the old version this test needs.
    QCOMPARE(RIDeleteCustomer(ctx), RIResult::Done);
    QCOMPARE(column(data.context(), "Customer:Name"), "");
    QCOMPARE(column(data.context(), "Comments:CmtID"), "");
    QCOMPARE(answers.messages().size(), 0);
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstIntegrity)
#include "tst_integrity.moc"
