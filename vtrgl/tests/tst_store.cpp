// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/store/pgbackend.h"
#include "vtrgl/store/stationlock.h"
#include "vtrgl/store/view.h"
#include "vtrgl/tests/support/fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace Qt::StringLiterals;

// QTest carries data columns in QVariant, so QFETCH of a Condition needs the type declared. The
// macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(vtrgl::Condition)

namespace {

// Sets fields by name: "Name=ACME;Active=1".
void fill(RecordFile &f, const QString &assignments) {
    // Clearing first gives the fields not named their blank values, so nothing of the record
    // filled before is carried into this one.
    f.clear();
    // A semicolon ends an assignment, so a value cannot hold one. Only the first "=" separates
    // name from value: "Name=A=B" sets Name to "A=B", and "FNAME=" sets FNAME to blank.
    for (const QString &a : assignments.split(u';', Qt::SkipEmptyParts)) {
        const QString name = a.section(u'=', 0, 0);
        const QString value = a.section(u'=', 1);
        const int field = f.def().fieldIndex(name);
        // QVERIFY2 returns from this helper alone. An unknown field name marks the test as failed,
        // but the caller goes on.
        QVERIFY2(field >= 0, qPrintable(name));
        const FieldType type = f.def().fields.at(field).type;
        // Decimals are set as the integer scaled to the field's own places: "5.00" in a field with
        // two places becomes 500. Other numeric fields go through toLongLong, which gives 0 for
        // text that is no number.
        if (type == FieldType::Text || type == FieldType::Memo)
            f.def().setValue(field, f.buffer(), value);
        else if (type == FieldType::Decimal)
            f.def().setValue(field, f.buffer(),
                             Decimal::fromString(value, f.def().fields.at(field).places).scaled());
        else
            f.def().setValue(field, f.buffer(), value.toLongLong());
    }
}

// Gives the value as the buffer holds it, so a decimal comes back as its scaled integer: 5.00 with
// two places reads "500". Expected lists in the data rows are written that way.
QString valueOf(const RecordFile &f, const QString &field) {
    return f.def().value(f.def().fieldIndex(field), f.buffer()).toString();
}

// Reads the whole key (or physical order with key -1) and lists one field of each record.
QStringList readAll(RecordFile &f, int key, const QString &field, bool backward = false) {
    key < 0 ? f.setPhysical() : f.set(key);
    QStringList out;
    // The loop ends at the first condition other than Ok, be it the end of the file or a read that
    // failed. A test that has to tell the two apart looks at condition() afterwards.
    while ((backward ? f.previous() : f.next()) == Condition::Ok)
        out.append(valueOf(f, field));
    return out;
}

RecordFile &openFile(FileContext &ctx, const FileDef &def);

// The label is what the data rows call a file. A label that no definition carries gives null,
// which keyOrder checks before it opens anything.
const FileDef *defOf(const QString &label) {
    for (const FileDef *d : allFileDefs())
        if (d->label == label)
            return d;
    return nullptr;
}

} // namespace

// The tests run against the embedded SQLite store or the PostgreSQL server, and onServer() marks
// where the two differ. They build their own data, so nothing is carried from one test or data row
// to the next. A slot ending in _data supplies the rows for the slot of the same name without that
// ending. Several tests count exchanges with the server to pin down how often the store has to
// wait for it.
class TstStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allTablesAndIndexes();
    void keyOrder_data();
    void keyOrder();
    void uniqueKeys_data();
    void uniqueKeys();
    void positioning();
    void getPutDeleteReget();
    void aliasReadsIndependently();
    void changedByAnotherStation();
    void refusedWritesInTransaction();
    void writesBehind_data();
    void writesBehind();
    void keyDroppedBetweenOpens();
    void keyAddedLaterIsMade();
    void reopenAsksTheCatalogOnce();
    void openRunAsksTheCatalogOnce();
    void highestNumberReadsOneRecord();
    void statementsOutliveTheirFiles();
    void transactionTimeout();
    void rollbackRestoresEveryFile();
    void defaultsEncrypted();
    void badInput_data();
    void badInput();
    void fieldLimits();
    void textsAsStored_data();
    void textsAsStored();
    void filteredRead();
    void joinedView();
    void narrowedView();
    void stationLocks();
    void walksAcrossBatches_data();
    void walksAcrossBatches();
    void filterChangeKeepsStatements();
    void sumMatchesWalk();
    void walkMeetsWrites();
    void heldReads();
    void walkEndToldOnce();
    void readsArePlannedOnce();
};

namespace {

// Gives the context's own typed instance for a definition, opened if it was not yet. Definitions
// are compared by address, so def must be the object that def() of the record type returns, not a
// copy of it.
RecordFile &openFile(FileContext &ctx, const FileDef &def) {
    // Typed instances for the files the tests use.
    RecordFile *f = nullptr;
    if (&def == &Customer::def())
        f = &ctx.file<Customer>();
    else if (&def == &Orders::def())
        f = &ctx.file<Orders>();
    else if (&def == &Charges::def())
        f = &ctx.file<Charges>();
    else if (&def == &VenProds::def())
        f = &ctx.file<VenProds>();
    else if (&def == &Comments::def())
        f = &ctx.file<Comments>();
    else if (&def == &Vendors::def())
        f = &ctx.file<Vendors>();
    else if (&def == &Applied::def())
        f = &ctx.file<Applied>();
    else if (&def == &Serials::def())
        f = &ctx.file<Serials>();
    else if (&def == &ItemsOrd::def())
        f = &ctx.file<ItemsOrd>();
    else if (&def == &Products::def())
        f = &ctx.file<Products>();
    else if (&def == &Groups::def())
        f = &ctx.file<Groups>();
    else if (&def == &Salesmen::def())
        f = &ctx.file<Salesmen>();
    else if (&def == &Manufact::def())
        f = &ctx.file<Manufact>();
    else if (&def == &Terms::def())
        f = &ctx.file<Terms>();
    else if (&def == &ShipMthd::def())
        f = &ctx.file<ShipMthd>();
    else if (&def == &Payments::def())
        f = &ctx.file<Payments>();
    // A data row that names a file not listed above needs a branch of its own, or f is still null
    // here.
    Q_ASSERT(f);
    // Opening an open file gives AlreadyOpen, so a second call leaves it alone. What the open
    // returned is left in the file's condition for the caller to check.
    if (!f->isOpen())
        f->open();
    return *f;
}
} // namespace

void TstStore::allTablesAndIndexes() {
    TempData data;
    QVERIFY2(data.ok(), qPrintable(data.status().driverMessage));
    // Adding or removing a file definition changes this number.
    QCOMPARE(allFileDefs().size(), 24);
    QStringList indexes;
    // The two stores keep their index names in different catalogs. On the server the query is
    // limited to the current schema, so indexes of the same name in another schema do not count.
    for (const QVariantList &row :
         data.db()
             .exec(onServer() ? "SELECT indexname FROM pg_indexes WHERE schemaname = "
                                "current_schema()"
                              : "SELECT name FROM sqlite_schema WHERE type = 'index'")
             .rows)
        indexes.append(row.at(0).toString());
    for (const FileDef *def : allFileDefs()) {
        QCOMPARE(data.db().checkFile(*def).condition, Condition::Ok);
        // An index is named after table and key: the key byZip of Customer has to exist as
        // Customer_byZip. keyDroppedBetweenOpens and keyAddedLaterIsMade build on these names.
        for (const KeyDef &key : def->keys)
            QVERIFY2(indexes.contains(def->table + '_' + key.name), qPrintable(key.name));
    }
    // Opening again finds everything in place.
    Status s;
    auto second = data.openStation(&s);
    QCOMPARE(s.condition, Condition::Ok);
}

// Rows: file, records to add ("|" between records), key, field to list, expected order.
void TstStore::keyOrder_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    // Orders 1 and 3 have invoice number 0, which this key treats as blank. Of the others, order 4
    // with invoice 5 comes before order 2 with invoice 7.
    QTest::newRow("quotations without invoice number are left out of byInvoiceNum")
        << "Orders"
        << "OrdNum=1;InvoiceNum=0|OrdNum=2;InvoiceNum=7|OrdNum=3;InvoiceNum=0|"
           "OrdNum=4;InvoiceNum=5"
        << "byInvoiceNum"
        << "OrdNum" << QStringList{"4", "2"};
    QTest::newRow("manual charges are left out of byInvoiceNum")
        << "Charges"
        << "Id=1;InvoiceNum=0|Id=2;InvoiceNum=0|Id=3;InvoiceNum=9"
        << "byInvoiceNum"
        << "Id" << QStringList{"3"};
    // Within a customer, later dates and then later times come first. Notes 3 and 2 share date
    // 80005, and 900 goes before 100. Notes 1 and 4 are equal in both and stay as added. Note 6
    // counts as ACME too, since case is ignored, but has the oldest date. ZED follows with note 5.
    QTest::newRow("notes newest first, equal stamps in insertion order")
        << "Comments"
        << "CmtID=1;Customer=ACME;CMTDATE=80000;CMTTIME=100|"
           "CmtID=2;Customer=ACME;CMTDATE=80005;CMTTIME=100|"
           "CmtID=3;Customer=ACME;CMTDATE=80005;CMTTIME=900|"
           "CmtID=4;Customer=ACME;CMTDATE=80000;CMTTIME=100|"
           "CmtID=5;Customer=ZED;CMTDATE=90000;CMTTIME=1|"
           "CmtID=6;Customer=acme;CMTDATE=79000;CMTTIME=1"
        << "ByCustomer"
        << "CmtID" << QStringList{"3", "2", "1", "4", "6", "5"};
    // Active is the leading part of the key, so Doe, Ann with 0 comes before both active records.
    // Among those, the blank first name of Active Co sorts before Bob. Dead Co is both inactive
    // and blank and is left out.
    QTest::newRow("inactive company with blank first name is out of byActiveFName")
        << "Customer"
        << "Name=Active Co;Active=1;COMPANY=1|Name=Dead Co;Active=0;COMPANY=1|"
           "Name=Doe, Ann;Active=0;FNAME=Ann|Name=Roe, Bob;Active=1;FNAME=Bob"
        << "byActiveFName"
        << "Name" << QStringList{"Doe, Ann", "Active Co", "Roe, Bob"};
    // "al" comes before "Zoe" because case is ignored; by plain character codes the capital Z
    // would come first.
    QTest::newRow("blank first names are left out of byFirstName")
        << "Customer"
        << "Name=A;FNAME=|Name=B;FNAME=Zoe|Name=C;FNAME=|Name=D;FNAME=al"
        << "byFirstName"
        << "Name" << QStringList{"D", "B"};
    // V1 and V2 both count as 12345 and so stay in the order of adding, although V2 has the lower
    // full code. V4 has no zip code and is not in the key.
    QTest::newRow("vendors by the first five characters of the zip code")
        << "Vendors"
        << "Name=V1;ZIPCODE=12345-9999|Name=V2;ZIPCODE=12345-0001|Name=V3;ZIPCODE=10000|"
           "Name=V4;ZIPCODE="
        << "byZipCode"
        << "Name" << QStringList{"V3", "V1", "V2"};
    // Unlike the vendors' key, this one compares past the fifth character, so 12345-0001 goes
    // before 12345-9999 whatever the order of adding. C3 has no zip code and is left out.
    QTest::newRow("customers by the whole zip code")
        << "Customer"
        << "Name=C1;ZipCode=12345-9999|Name=C2;ZipCode=12345-0001|Name=C3"
        << "byZip"
        << "Name" << QStringList{"C2", "C1"};
    // Within order 2 the lines come as 5, 9, 1, the order of adding and not of IteNum. Records
    // with equal key values depend on this throughout.
    QTest::newRow("order lines come back in the order they were saved")
        << "ItemsOrd"
        << "IteNum=5;OrdNum=2|IteNum=3;OrdNum=1|IteNum=9;OrdNum=2|IteNum=1;OrdNum=2|"
           "IteNum=4;OrdNum=1"
        << "byOrdNum"
        << "IteNum" << QStringList{"3", "4", "5", "9", "1"};
    QTest::newRow("identical applied rows are both kept")
        << "Applied"
        << "PayId=1;ChgId=2;AMOUNT=5.00|PayId=1;ChgId=2;AMOUNT=5.00"
        << "byChgPayId"
        << "AMOUNT" << QStringList{"500", "500"};
    QTest::newRow("identical serial rows are both kept")
        << "Serials"
        << "IteNum=4;SerialNumber=SN1|IteNum=4;SerialNumber=SN1"
        << "bySerialIte"
        << "SerialNumber" << QStringList{"SN1", "SN1"};
    QTest::newRow("text keys order without regard to letter case")
        << "Products"
        << "PartNum=b-2|PartNum=A-1|PartNum=a-3|PartNum=B-1"
        << "byPartNum"
        << "PartNum" << QStringList{"A-1", "a-3", "B-1", "b-2"};
    // The text is stored as "ac" and so sorts after "ab"; were the NUL counted, it would sort
    // first. QStringLiteral is needed because a conversion from a plain C string would stop at the
    // NUL.
    QTest::newRow("a control character is no part of a key")
        << "Products" << QStringLiteral("PartNum=a\u0000c|PartNum=ab") << "byPartNum"
        << "PartNum" << QStringList{"ab", "ac"};
    // UTF-16 writes the emoji as two surrogates, whose codes lie below U+E000. Comparing QString
    // units one by one would therefore put it ahead of U+E000 and U+FFFD, while order by code
    // point puts it last.
    QTest::newRow("characters beyond U+FFFF after the rest")
        << "Products" << QStringLiteral("PartNum=😀|PartNum=\uE000|PartNum=z|PartNum=\uFFFD")
        << "byPartNum"
        << "PartNum" << QStringList{"z", QStringLiteral("\uE000"), QStringLiteral("\uFFFD"), "😀"};
}

void TstStore::keyOrder() {
    QFETCH(QString, file);
    QFETCH(QString, records);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);

    TempData data;
    QVERIFY(data.ok());
    const FileDef *def = defOf(file);
    QVERIFY(def);
    RecordFile &f = openFile(data.context(), *def);
    QCOMPARE(f.condition(), Condition::Ok);
    // The records are added in the order written, which decides how records with equal key values
    // are expected to come back.
    for (const QString &r : records.split(u'|')) {
        fill(f, r);
        QCOMPARE(f.add(), Condition::Ok);
    }
    const int k = def->keyIndex(key);
    QVERIFY(k >= 0);
    QCOMPARE(readAll(f, k, field), expected);
    QStringList reversed(expected.rbegin(), expected.rend());
    // Going back must give the exact reverse, records with equal keys included. A backward read
    // that kept those in the order of adding would fail here.
    QCOMPARE(readAll(f, k, field, true), reversed);
    // Memory orders a text key as the store does: locators and thumb stops rely on it.
    const KeyComponent &first = def->keys.at(k).components.constFirst();
    // Neighbours can be compared in memory only if the listed field is the key's first component
    // and a text. Otherwise the expected list is not sorted by that field. Equal neighbours such
    // as SN1 and SN1 are allowed.
    if (first.field == def->fieldIndex(field) && def->fields.at(first.field).isText()) {
        for (qsizetype i = 1; i < expected.size(); ++i)
            QVERIFY2(compareIgnoringCase(expected.at(i - 1), expected.at(i)) <= 0,
                     qPrintable(expected.at(i - 1) + u" > "_s + expected.at(i)));
    }
}

// Rows: file, first record, second record, the key the second duplicates (empty: accepted).
void TstStore::uniqueKeys_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("duplicated");

    QTest::newRow("customer name differing only in case") << "Customer"
                                                          << "Name=Acme Corp"
                                                          << "Name=ACME CORP"
                                                          << "byName";
    // Case is ignored for ASCII letters only. é and É stay different, so both names are accepted.
    QTest::newRow("customer name differing in the case of a non-ASCII letter") << "Customer"
                                                                               << "Name=Café"
                                                                               << "Name=CAFÉ"
                                                                               << "";
    // The NUL is dropped from the name, which leaves "Acme" a second time.
    QTest::newRow("customer name differing by a control character")
        << "Customer"
        << "Name=Acme" << QStringLiteral("Name=Ac\u0000me") << "byName";
    QTest::newRow("customer name with trailing blanks") << "Customer"
                                                        << "Name=Acme"
                                                        << "Name=Acme   "
                                                        << "byName";
    QTest::newRow("vendor name case") << "Vendors"
                                      << "Name=Parts Inc"
                                      << "Name=parts inc"
                                      << "byName";
    QTest::newRow("part number case") << "Products"
                                      << "PartNum=ab-1"
                                      << "PartNum=AB-1"
                                      << "byPartNum";
    QTest::newRow("group case") << "Groups"
                                << "Group=Tools"
                                << "Group=TOOLS"
                                << "byGroup";
    QTest::newRow("salesperson initials case") << "Salesmen"
                                               << "Initials=jd"
                                               << "Initials=JD"
                                               << "byInitials";
    QTest::newRow("manufacturer case") << "Manufact"
                                       << "Name=Bolt"
                                       << "Name=bolt"
                                       << "byName";
    QTest::newRow("terms case") << "Terms"
                                << "Terms=Net 30"
                                << "Terms=NET 30"
                                << "byTerms";
    QTest::newRow("shipping case") << "ShipMthd"
                                   << "ShipVia=Truck"
                                   << "ShipVia=truck"
                                   << "byShipVia";
    QTest::newRow("invoice number taken") << "Orders"
                                          << "OrdNum=1;InvoiceNum=10"
                                          << "OrdNum=2;InvoiceNum=10"
                                          << "byInvoiceNum";
    // A record that a key leaves out is not compared in that key, so any number of orders may have
    // invoice number 0.
    QTest::newRow("two quotations without invoice number") << "Orders"
                                                           << "OrdNum=1;InvoiceNum=0"
                                                           << "OrdNum=2;InvoiceNum=0"
                                                           << "";
    QTest::newRow("charge invoice number taken") << "Charges"
                                                 << "Id=1;InvoiceNum=10"
                                                 << "Id=2;InvoiceNum=10"
                                                 << "byInvoiceNum";
    QTest::newRow("two manual charges") << "Charges"
                                        << "Id=1;InvoiceNum=0"
                                        << "Id=2;InvoiceNum=0"
                                        << "";
    // The key is unique over part and vendor together, with case ignored in both: P1/V and p1/v
    // are the same pair.
    QTest::newRow("second vendor row for part and vendor") << "VenProds"
                                                           << "VPRId=1;PartNum=P1;Vendor=V"
                                                           << "VPRId=2;PartNum=p1;Vendor=v"
                                                           << "byPartNumVen";
    // One differing part of the key is enough, so the same part number may stand once for each
    // vendor.
    QTest::newRow("same part from another vendor") << "VenProds"
                                                   << "VPRId=1;PartNum=P1;Vendor=V"
                                                   << "VPRId=2;PartNum=P1;Vendor=W"
                                                   << "";
    QTest::newRow("payment id taken") << "Payments"
                                      << "Id=4"
                                      << "Id=4"
                                      << "byId";
}

void TstStore::uniqueKeys() {
    QFETCH(QString, file);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, duplicated);

    TempData data;
    QVERIFY(data.ok());
    const FileDef *def = defOf(file);
    RecordFile &f = openFile(data.context(), *def);
    fill(f, first);
    QCOMPARE(f.add(), Condition::Ok);
    fill(f, second);
    // -1 stands for no key here, and duplicateKey() is expected to give the same number after an
    // add that went through.
    const int k = duplicated.isEmpty() ? -1 : def->keyIndex(duplicated);
    // duplicate() is asked before the add. It tells from the buffer alone that the record would
    // collide, while nothing has been written yet.
    if (k >= 0)
        QVERIFY(f.duplicate(k));
    const Condition expected = duplicated.isEmpty() ? Condition::Ok : Condition::DuplicateKey;
    QCOMPARE(f.add(), expected);
    QCOMPARE(f.duplicateKey(), k);
    // A refused add leaves the file as it was, with just the first record.
    QCOMPARE(f.records(), duplicated.isEmpty() ? 2 : 1);
}

void TstStore::positioning() {
    TempData data;
    auto &cus = data.context().file<Customer>();
    QCOMPARE(cus.next(), Condition::NotOpen);
    QCOMPARE(cus.open(), Condition::Ok);
    QCOMPARE(cus.open(), Condition::AlreadyOpen);
    for (const char *name : {"Baker", "Adams", "Clark", "Evans", "Davis"}) {
        cus.clear();
        cus.rec().Name = name;
        // All five records have Active 1, so the walk by byActiveName below has to order them by
        // the second part of the key.
        cus.rec().Active = 1;
        QVERIFY2(cus.add() == Condition::Ok, qPrintable(cus.status().driverMessage));
    }
    // At a value: next reads the first at or after it, previous the last at or before it.
    cus.clear();
    // No record is named "c". The position falls between Baker and Clark, so next reads Clark.
    cus.rec().Name = "c";
    cus.setAt(Customer::byName);
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Clark");
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Davis");
    // Davis was read last, so previous gives the record before it and not Davis again. Turning
    // round does not repeat a record.
    QCOMPARE(cus.previous(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Clark");
    // Here the value exists. Going back from it reads Clark itself, because setAt includes a
    // record equal to the value in either direction.
    cus.rec().Name = "Clark";
    cus.setAt(Customer::byName);
    QCOMPARE(cus.previous(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Clark");
    // A position taken and handed back reads that record again.
    const Position here = cus.position();
    // The walk is first moved away to Adams, so that reset has something to undo. The next read
    // then has to give Clark, the record of the position, and not Davis after it.
    cus.set(Customer::byName);
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.reset(here), Condition::Ok);
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Clark");
    // Past either end.
    cus.rec().Name = "Zulu";
    // No name is at or after "Zulu", so the first read forward already reports the end.
    cus.setAt(Customer::byName);
    QCOMPARE(cus.next(), Condition::NoRecord);
    cus.set(Customer::byName);
    // set without a value leaves the direction open: previous starts at the end of the key and
    // reads Evans, just as next would start at Adams.
    QCOMPARE(cus.previous(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Evans");
    // Physical order is the order of adding.
    QCOMPARE(readAll(cus, -1, "Name"), (QStringList{"Baker", "Adams", "Clark", "Evans", "Davis"}));
    // Runs of equal leading values are crossed correctly.
    QCOMPARE(readAll(cus, Customer::byActiveName, "Name"),
             (QStringList{"Adams", "Baker", "Clark", "Davis", "Evans"}));
    QCOMPARE(cus.close(), Condition::Ok);
    QCOMPARE(cus.close(), Condition::NotOpen);
}

void TstStore::getPutDeleteReget() {
    TempData data;
    auto &ord = data.context().file<Orders>();
    QCOMPARE(ord.open(), Condition::Ok);
    QCOMPARE(ord.put(), Condition::NoRecord); // nothing read yet
    for (int n = 1; n <= 3; ++n) {
        ord.clear();
        ord.rec().OrdNum = n;
        ord.rec().Status = "Q";
        ord.rec().Notes = QStringLiteral("note %1").arg(n);
        QCOMPARE(ord.add(), Condition::Ok);
    }
    ord.clear();
    // get looks only at the fields of the key, so the buffer needs nothing but OrdNum. The read
    // fills in the rest, as the note shows.
    ord.rec().OrdNum = 2;
    QCOMPARE(ord.get(Orders::byOrdNum), Condition::Ok);
    QCOMPARE(ord.rec().Notes.str(), "note 2");
    ord.rec().Status = "I";
    ord.rec().InvoiceNum = 500;
    QCOMPARE(ord.put(), Condition::Ok);
    // This change stays in the buffer and is not written. reget replaces it with the stored "I",
    // which also proves that the put before it reached the store.
    ord.rec().Status = "X";
    QCOMPARE(ord.reget(), Condition::Ok);
    QCOMPARE(ord.rec().Status.str(), "I");
    // remove works on the record read last and needs no key value.
    QCOMPARE(ord.remove(), Condition::Ok);
    QCOMPARE(ord.records(), 2);
    ord.clear();
    ord.rec().OrdNum = 2;
    QCOMPARE(ord.get(Orders::byOrdNum), Condition::NotFound);
    ord.rec().InvoiceNum = 0; // a blank value is never found in a key that leaves blanks out
    QCOMPARE(ord.get(Orders::byInvoiceNum), Condition::NotFound);
}

void TstStore::aliasReadsIndependently() {
    TempData data;
    auto &cus = data.context().file<Customer>();
    auto &csr = data.context().file<CustRef>();
    QCOMPARE(cus.open(), Condition::Ok);
    QCOMPARE(csr.open(), Condition::Ok);
    for (const char *name : {"Able", "Bravo", "Charlie"}) {
        cus.clear();
        cus.rec().Name = name;
        QCOMPARE(cus.add(), Condition::Ok);
    }
    cus.set(Customer::byName);
    QCOMPARE(cus.next(), Condition::Ok);
    // The alias starts at the end of the key while cus stands at the beginning. Both read the
    // table Customer, each with its own buffer and position.
    csr.set(CustRef::byName);
    QCOMPARE(csr.previous(), Condition::Ok);
    QCOMPARE(csr.rec().Name.str(), "Charlie");
    QCOMPARE(cus.rec().Name.str(), "Able");
    // cus goes on from Able to Bravo, so the read through the alias did not move it.
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), "Bravo");
    QCOMPARE(csr.def().prefix, "CSR");
    QCOMPARE(csr.def().table, "Customer");
    // Another context has its own instances of the same files.
    FileContext other(data.db());
    // A second context on the same database connection gives a separate instance. Its read of
    // Charlie leaves the buffer of cus at Bravo.
    auto &cus2 = other.file<Customer>();
    QCOMPARE(cus2.open(), Condition::Ok);
    cus2.set(Customer::byName);
    QCOMPARE(cus2.previous(), Condition::Ok);
    QCOMPARE(cus2.rec().Name.str(), "Charlie");
    QCOMPARE(cus.rec().Name.str(), "Bravo");
}

void TstStore::changedByAnotherStation() {
    TempData data;
    auto other = data.openStation();
    FileContext there(*other);
    auto &mine = data.context().file<Customer>();
    auto &theirs = there.file<Customer>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(theirs.open(), Condition::Ok);
    mine.clear();
    mine.rec().Name = "Shared";
    QCOMPARE(mine.add(), Condition::Ok);

    mine.clear();
    mine.rec().Name = "Shared";
    QCOMPARE(mine.get(Customer::byName), Condition::Ok);
    theirs.clear();
    theirs.rec().Name = "Shared";
    QCOMPARE(theirs.get(Customer::byName), Condition::Ok);
    // theirs writes after both have read the record, so the copy that mine holds is now out of
    // date.
    theirs.rec().CITY = "Elsewhere";
    QCOMPARE(theirs.put(), Condition::Ok);

    mine.rec().CITY = "Here";
    QCOMPARE(mine.put(), Condition::ChangedByOther);
    QCOMPARE(mine.reget(), Condition::Ok);
    QCOMPARE(mine.rec().CITY.str(), "Elsewhere");
    // reget has replaced the whole buffer with the other station's version, so the change has to
    // be made again before the put.
    mine.rec().CITY = "Here";
    QCOMPARE(mine.put(), Condition::Ok);
    // A record the other station deleted meanwhile.
    QCOMPARE(theirs.remove(), Condition::Ok);
    // The remove went through although mine had written the record since theirs last did: a delete
    // is not refused for a changed record, as a put is. For mine the record is then gone, and the
    // answer is NotFound and not ChangedByOther.
    QCOMPARE(mine.put(), Condition::NotFound);
}

void TstStore::refusedWritesInTransaction() {
    TempData data;
    auto other = data.openStation();
    FileContext there(*other);
    auto &mine = data.context().file<Customer>();
    auto &theirs = there.file<Customer>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(theirs.open(), Condition::Ok);
    for (const char *name : {"Acme", "Beta", "Gamma"}) {
        mine.clear();
        mine.rec().Name = name;
        QCOMPARE(mine.add(), Condition::Ok);
    }
    const auto read = [](File<Customer> &c, const char *name) {
        c.clear();
        c.rec().Name = name;
        return c.get(Customer::byName);
    };
    QCOMPARE(read(mine, "Acme"), Condition::Ok);
    QCOMPARE(read(theirs, "Acme"), Condition::Ok);
    // This write makes mine's copy of Acme out of date for the first put in the transaction. It
    // has to come before the transaction starts, because two stations cannot have write
    // transactions open at once.
    theirs.rec().CITY = "Elsewhere";
    QCOMPARE(theirs.put(), Condition::Ok);

    // On the server each start, write and commit is one wait for its answer.
    PgSession *server =
        data.db().onServer() ? &static_cast<PgBackend *>(data.db().backend())->session() : nullptr;
    // Gives 0 on the embedded store, so the comparisons below expect a difference of 0 there and
    // of 1 on the server.
    const auto exchanges = [&] { return server ? server->exchanges() : 0; };
    quint64 before = exchanges();
    Transaction t(data.db());
    QVERIFY(t.started());
    QCOMPARE(exchanges() - before, server ? 1u : 0u);
    // Each refused write is answered at once, and the transaction goes on without it.
    mine.rec().CITY = "Here";
    // In PostgreSQL a statement that ends in an error makes the transaction refuse everything
    // after it until it is rolled back. The reads and writes that follow show that a refused put
    // does not leave it in that state.
    QCOMPARE(mine.put(), Condition::ChangedByOther);
    QCOMPARE(read(mine, "Beta"), Condition::Ok);
    // Beta is renamed to a name that differs from Acme only in case, which byName counts as the
    // same.
    mine.rec().Name = "ACME";
    QCOMPARE(mine.put(), Condition::DuplicateKey);
    QCOMPARE(mine.duplicateKey(), int(Customer::byName));
    // Beta is still the current record after the refused put. Giving it back its own name is
    // enough to write it without reading it again.
    mine.rec().Name = "Beta";
    mine.rec().CITY = "There";
    before = exchanges();
    // The check for another station's change and the write share a single exchange.
    QCOMPARE(mine.put(), Condition::Ok);
    QCOMPARE(exchanges() - before, server ? 1u : 0u);
    QCOMPARE(read(mine, "Gamma"), Condition::Ok);
    before = exchanges();
    QCOMPARE(mine.remove(), Condition::Ok);
    QCOMPARE(exchanges() - before, server ? 1u : 0u);
    QCOMPARE(t.commit().condition, Condition::Ok);

    // Acme keeps the other station's city, since mine's put was refused. Beta has the city written
    // in the transaction, and Gamma is gone.
    QCOMPARE(readAll(mine, Customer::byName, u"Name"_s), QStringList({"Acme", "Beta"}));
    QCOMPARE(readAll(mine, Customer::byName, u"CITY"_s), QStringList({"Elsewhere", "There"}));
}

// Writes that do not wait for their answers: on the server they go with the next statement that
// waits, and one that failed or changed nothing keeps the transaction from committing.
void TstStore::writesBehind_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QStringList>("cities");
    // Cities are listed in name order. Without a fault Acme has "Here", Beta and Gamma none. In
    // the two other rows the transaction is undone, so Gamma is missing and Acme has what it had
    // before.
    QTest::newRow("none") << QString() << Condition::Ok << QStringList{"Here", "", ""};
    QTest::newRow("a duplicate key")
        << u"duplicate"_s << Condition::DuplicateKey << QStringList{"", ""};
    QTest::newRow("changed by another station")
        << u"changed"_s << Condition::ChangedByOther << QStringList{"Elsewhere", ""};
}

void TstStore::writesBehind() {
    QFETCH(QString, fault);
    QFETCH(Condition, condition);
    QFETCH(QStringList, cities);
    TempData data;
    if (!data.db().onServer())
        QSKIP("the embedded store writes at once");
    // The second station is there for the "changed" row, in which it writes Acme between this
    // station's read and its put.
    auto other = data.openStation();
    FileContext there(*other);
    auto &mine = data.context().file<Customer>();
    auto &theirs = there.file<Customer>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(theirs.open(), Condition::Ok);
    const auto read = [](File<Customer> &c, const char *name) {
        c.clear();
        c.rec().Name = name;
        return c.get(Customer::byName);
    };
    for (const char *name : {"Acme", "Beta"}) {
        mine.clear();
        mine.rec().Name = name;
        QCOMPARE(mine.add(), Condition::Ok);
    }
    QCOMPARE(read(mine, "Acme"), Condition::Ok);
    if (fault == u"changed"_s) {
        QCOMPARE(read(theirs, "Acme"), Condition::Ok);
        theirs.rec().CITY = "Elsewhere";
        QCOMPARE(theirs.put(), Condition::Ok);
    }

    const Backend &store = *data.db().backend();
    Transaction t(data.db());
    QVERIFY(t.started());
    // Counted from after the start of the transaction, so the exchange for the start is not
    // included.
    const quint64 before = store.exchanges();
    {
        // While this guard lives, put and add on mine return Ok before the server has answered. Ok
        // then says nothing about whether the write will hold.
        const WriteBehind behind({&mine});
        mine.rec().CITY = "Here";
        QCOMPARE(mine.put(), Condition::Ok);
        mine.clear();
        // "BETA" collides with Beta in byName because case is ignored; "Gamma" is free.
        mine.rec().Name = fault == u"duplicate"_s ? "BETA" : "Gamma";
        QCOMPARE(mine.add(), Condition::Ok);
    }
    // Neither the two writes nor the end of the guard's block has waited for the server.
    QCOMPARE(store.exchanges() - before, 0u);
    // Their answers come with the next read, which a failed one fails too.
    QCOMPARE(read(mine, "Beta"), condition);
    // The put, the add and the read all went in this one exchange.
    QCOMPARE(store.exchanges() - before, 1u);
    QCOMPARE(data.db().writeBehindFailure().condition, condition);
    // Commit reports the same condition as the failed write, so a caller that looks only at the
    // commit still learns of it.
    QCOMPARE(t.commit().condition, condition);
    // After a commit that went through, this does nothing: the row without a fault still finds
    // Gamma below. After a refused one it ends the transaction.
    t.rollback();

    const QStringList names = condition == Condition::Ok ? QStringList{"Acme", "Beta", "Gamma"}
                                                         : QStringList{"Acme", "Beta"};
    QCOMPARE(readAll(mine, Customer::byName, u"Name"_s), names);
    QCOMPARE(readAll(mine, Customer::byName, u"CITY"_s), cities);
    // The next transaction starts clean.
    Transaction next(data.db());
    QVERIFY(next.started());
    // The failure is kept until the transaction it belongs to is over. Carried on, it would keep
    // the next one from committing as well.
    QCOMPARE(data.db().writeBehindFailure().condition, Condition::Ok);
}

void TstStore::keyDroppedBetweenOpens() {
    TempData data;
    auto &mine = data.context().file<Customer>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(mine.close(), Condition::Ok);
    // What one open found sound is not taken on trust by the next.
    auto other = data.openStation();
    // The index is dropped over another connection, so the first one is not told of it.
    QVERIFY(other->exec(u"DROP INDEX \"Customer_byZip\""_s).status.ok());
    // This missing index is reported and not made again, unlike the one in keyAddedLaterIsMade.
    QCOMPARE(mine.open(), Condition::KeysDamaged);
}

void TstStore::keyAddedLaterIsMade() {
    // A company from before the key was added has no index for it: the open makes it.
    TempData data;
    auto &mine = data.context().file<Orders>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(mine.close(), Condition::Ok);
    auto other = data.openStation();
    const QString index = u"Orders_bySalespersonOrdDate"_s;
    QVERIFY(other->exec(u"DROP INDEX \"%1\""_s.arg(index)).status.ok());
    const QString find =
        data.db().onServer()
            ? u"SELECT 1 FROM pg_indexes WHERE indexname = ? AND schemaname = current_schema()"_s
            : u"SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?"_s;
    // Makes sure that the index is really gone, so that finding it after the open proves the open
    // made it.
    QCOMPARE(other->exec(find, {index}).rows.size(), 0);
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(other->exec(find, {index}).rows.size(), 1);
    QCOMPARE(mine.close(), Condition::Ok);
    // Once made, the index is an ordinary one, and a further open finds the file in order.
    QCOMPARE(mine.open(), Condition::Ok);
}

void TstStore::reopenAsksTheCatalogOnce() {
    TempData data;
    auto &mine = data.context().file<Customer>();
    QCOMPARE(mine.open(), Condition::Ok);
    QCOMPARE(mine.close(), Condition::Ok);
    if (data.db().onServer()) {
        const PgSession &server = static_cast<PgBackend *>(data.db().backend())->session();
        const quint64 before = server.exchanges();
        QCOMPARE(mine.open(), Condition::Ok);
        // The file was opened once before counting began. What that open learned is used again,
        // and one exchange is enough to confirm that it still holds.
        QCOMPARE(server.exchanges() - before, 1u);
        QCOMPARE(mine.close(), Condition::Ok);
    }
    // A column another station added is still seen by the next open.
    auto other = data.openStation();
    // A column that the definition does not know changes the layout. A reopen that relied on what
    // it remembered would answer Ok here.
    QVERIFY(other->exec(u"ALTER TABLE \"Customer\" ADD COLUMN extra INTEGER"_s).status.ok());
    QCOMPARE(mine.open(), Condition::BadLayout);
}

// Files taken one after another ask for their catalog's versions together; a change another
// station makes is seen by the next open once the connection did anything else.
void TstStore::openRunAsksTheCatalogOnce() {
    TempData data;
    auto &customers = data.context().file<Customer>();
    auto &orders = data.context().file<Orders>();
    auto &products = data.context().file<Products>();
    auto &orderRefs = data.context().file<OrderRef>();
    // An alias of a table taken in the same run is a file of its own.
    const std::initializer_list<RecordFile *> run{&customers, &orders, &orderRefs, &products};
    // Each file is opened and closed once before anything is counted, so the run below consists of
    // reopens.
    for (RecordFile *f : run) {
        QCOMPARE(f->open(), Condition::Ok);
        QCOMPARE(f->close(), Condition::Ok);
    }
    const Backend &store = *data.db().backend();
    const bool server = data.db().onServer();
    quint64 before = store.exchanges();
    // Four opens share one exchange: the first asks for the versions of all four, and the others
    // use what it brought.
    for (RecordFile *f : run)
        QCOMPARE(f->open(), Condition::Ok);
    if (server)
        QCOMPARE(store.exchanges() - before, 1u);
    // A version read ahead serves one open: the same file taken again asks anew.
    QCOMPARE(orders.close(), Condition::Ok);
    before = store.exchanges();
    QCOMPARE(orders.open(), Condition::Ok);
    if (server)
        QCOMPARE(store.exchanges() - before, 1u);

    QCOMPARE(products.close(), Condition::Ok);
    auto other = data.openStation();
    QVERIFY(other->exec(u"ALTER TABLE \"Products\" ADD COLUMN extra INTEGER"_s).status.ok());
    // Counting the records makes the connection do something between the change and the next open.
    // That ends the use of versions read ahead, so products is asked for anew and the extra column
    // is noticed.
    QCOMPARE(customers.records(), 0);
    QCOMPARE(products.open(), Condition::BadLayout);
}

// The highest number is read alone: a walk on from it reads the records before it as they are
// now, not as a batch read with the highest had them.
void TstStore::highestNumberReadsOneRecord() {
    TempData data;
    auto &orders = data.context().file<Orders>();
    QCOMPARE(orders.open(), Condition::Ok);
    // Starts at -1, so the 0 checked below can only have been set by highestNumber, which sets it
    // even when the file is empty.
    Long highest = -1;
    QCOMPARE(highestNumber(orders, Orders::byOrdNum, &OrdersRecord::OrdNum, highest),
             Condition::NoRecord);
    QCOMPARE(highest, 0);
    for (int n = 1; n <= 3; ++n) {
        orders.clear();
        orders.rec().OrdNum = n;
        orders.rec().CustName = "Before";
        QCOMPARE(orders.add(), Condition::Ok);
    }
    // Leaves the file standing on the record with the highest number, so the previous() calls
    // below go on from order 3.
    QCOMPARE(highestNumber(orders, Orders::byOrdNum, &OrdersRecord::OrdNum, highest),
             Condition::Ok);
    QCOMPARE(highest, 3);
    auto other = data.openStation();
    // Changed after the highest was read. If orders 2 and 1 had been fetched along with 3, the
    // walk would still show "Before" for order 2.
    QVERIFY(other->exec(u"UPDATE \"Orders\" SET \"CustName\" = 'After' WHERE \"OrdNum\" = 2"_s)
                .status.ok());
    QCOMPARE(orders.previous(), Condition::Ok);
    QCOMPARE(orders.rec().OrdNum, 2);
    QCOMPARE(orders.rec().CustName.str(), u"After"_s);
    QCOMPARE(orders.previous(), Condition::Ok);
    QCOMPARE(orders.rec().OrdNum, 1);
    QCOMPARE(orders.previous(), Condition::NoRecord);
}

// A piece of work's files go with it; their statements stay prepared for the next piece.
void TstStore::statementsOutliveTheirFiles() {
    TempData data;
    qsizetype prepared = 0;
    // The context and its file end when the function returns. The count is taken while they still
    // live, so the comparison after the call shows whether their statements went with them.
    const auto find = [&](const char *name) {
        FileContext work(data.db());
        auto &c = work.file<Customer>();
        if (c.open() != Condition::Ok)
            return QString();
        c.rec().Name = name;
        // The first call for a name adds the record, and a later one finds it. Both kinds of run
        // are therefore among the calls below.
        if (c.get(Customer::byName) == Condition::NotFound) {
            c.rec().CITY = QString::fromLatin1(name) + u" City"_s;
            c.add();
        }
        prepared = data.db().preparedStatements();
        return c.get(Customer::byName) == Condition::Ok ? c.rec().CITY.str() : QString();
    };
    QCOMPARE(find("Acme"), u"Acme City"_s);
    // The context has gone by now, and the number of prepared statements has not dropped.
    QCOMPARE(data.db().preparedStatements(), prepared);
    PgSession *server =
        data.db().onServer() ? &static_cast<PgBackend *>(data.db().backend())->session() : nullptr;
    const quint64 before = server ? server->exchanges() : 0;
    // Other values bound to the same statements.
    QCOMPARE(find("Beta"), u"Beta City"_s);
    // Beta was new and took four exchanges, the add included. Acme is already stored, so this call
    // leaves the add out and takes three.
    QCOMPARE(find("Acme"), u"Acme City"_s);
    QCOMPARE(data.db().preparedStatements(), prepared);
    // Each: the catalog's version, the get, the add, the get again.
    if (server)
        QCOMPARE(server->exchanges() - before, 4u + 3u);
}

void TstStore::transactionTimeout() {
    TempData data;
    auto other = data.openStation();
    // Keeps the write transaction open on the other connection until the rollback below.
    Transaction held(*other);
    QVERIFY(held.started());
    QElapsedTimer timer;
    timer.start();
    // The constructor does the waiting. The timer is read right after it, before anything else can
    // add to the time.
    Transaction blocked(data.db());
    const qint64 waited = timer.elapsed();
    QVERIFY(!blocked.started());
    QCOMPARE(blocked.status().condition, Condition::FileLocked);
    // The bounds are loose round two seconds: 2050 passes, while 50 (refused at once) and 6000
    // (still hanging) do not.
    QVERIFY2(waited >= 1800 && waited < 6000, qPrintable(QString::number(waited)));
    // The other transaction has to end first, or the next start would wait and fail like the last.
    // The blocked one never started and holds nothing.
    held.rollback();
    Transaction now(data.db());
    QVERIFY(now.started());
}

void TstStore::rollbackRestoresEveryFile() {
    TempData data;
    auto &ord = data.context().file<Orders>();
    auto &ite = data.context().file<ItemsOrd>();
    auto &prd = data.context().file<Products>();
    for (RecordFile *f : std::initializer_list<RecordFile *>{&ord, &ite, &prd})
        QCOMPARE(f->open(), Condition::Ok);
    prd.clear();
    prd.rec().PartNum = "W-1";
    prd.rec().OnHand = Decimal::fromString(u"10", 2);
    QCOMPARE(prd.add(), Condition::Ok);
    {
        // There is no commit in this block, so the destructor of t undoes the adds to two files
        // and the change to a third.
        Transaction t(data.db());
        QVERIFY(t.started());
        ord.clear();
        ord.rec().OrdNum = 1;
        QCOMPARE(ord.add(), Condition::Ok);
        ite.clear();
        ite.rec().IteNum = 1;
        ite.rec().OrdNum = 1;
        QCOMPARE(ite.add(), Condition::Ok);
        prd.clear();
        prd.rec().PartNum = "W-1";
        QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
        prd.rec().OnHand = Decimal::fromString(u"7", 2);
        QCOMPARE(prd.put(), Condition::Ok);
        // A later step fails: the guard rolls everything back.
    }
    QCOMPARE(ord.records(), 0);
    QCOMPARE(ite.records(), 0);
    // The product is read afresh because the check is about the store: before this, the buffer was
    // last filled with 7.
    prd.clear();
    prd.rec().PartNum = "W-1";
    QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
    QCOMPARE(prd.rec().OnHand.value(), Decimal::fromString(u"10", 2));
}

void TstStore::defaultsEncrypted() {
    TempData data;
    auto &def = data.context().file<Defaults>();
    QCOMPARE(def.open(), Condition::Ok);
    def.clear();
    def.rec().CompanyNum = 1;
    def.rec().COMPANYNAME = "Secret Widgets Ltd";
    def.rec().SALESTAX1 = Decimal::fromString(u"7.2500", 4);
    def.rec().InvComments = "Thank you for your business";
    QCOMPARE(def.add(), Condition::Ok);
    // Empties the buffer, so the values compared below come from the store and are not left over
    // from the add.
    def.clear();
    def.setPhysical();
    QCOMPARE(def.next(), Condition::Ok);
    QCOMPARE(def.rec().COMPANYNAME.str(), "Secret Widgets Ltd");
    QCOMPARE(def.rec().SALESTAX1.value(), Decimal::fromString(u"7.25", 4));
    // Gathers each column of each row as plain SQL sees it, without going through the record's own
    // reading.
    QByteArray bytes;
    for (const QVariantList &row : data.db().exec("SELECT * FROM \"Defaults\"").rows)
        for (const QVariant &value : row)
            bytes += value.toByteArray();
    // Without this, a query that returned nothing would pass the checks below that a text is not
    // contained.
    QVERIFY(bytes.size() > 100);
    // The connection is closed before the database files are read and before the same data are
    // opened with other passwords.
    data.db().close();

    // Nothing of it can be read from the stored record or the file without the owner password.
    if (!onServer()) {
        QFile raw(data.folder() + "/vantorra.db");
        QVERIFY(raw.open(QIODevice::ReadOnly));
        bytes += raw.readAll();
        // SQLite may keep recent changes in the write-ahead log and not yet in the main file, so
        // the log is searched too. It may be gone after the close, so its absence is no failure.
        QFile wal(data.folder() + "/vantorra.db-wal");
        if (wal.open(QIODevice::ReadOnly))
            bytes += wal.readAll();
    }
    QVERIFY(!bytes.contains("Secret Widgets"));
    QVERIFY(!bytes.contains("Thank you for your business"));

    Database wrong;
    // A password that does not match is refused as a whole: the open fails and the database stays
    // closed, so there is no half-readable state.
    const Status s = wrong.open(data.folder(), QStringLiteral("abcdefgh"));
    QCOMPARE(s.condition, Condition::DriverError);
    QVERIFY(!wrong.isOpen());

    Database right;
    QCOMPARE(right.open(data.folder(), data.installation().ownerPassword()).condition,
             Condition::Ok);
    FileContext ctx(right);
    auto &again = ctx.file<Defaults>();
    QCOMPARE(again.open(), Condition::Ok);
    again.setPhysical();
    QCOMPARE(again.next(), Condition::Ok);
    QCOMPARE(again.rec().InvComments.str(), "Thank you for your business");

    // The settings file holding the password is private to its owner.
    const QFile::Permissions p = QFile::permissions(data.folder() + "/vantorra.settings");
    QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
}

void TstStore::badInput_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Condition>("expected");
    QTest::newRow("damaged file") << QByteArray(8192, '\x5a') << Condition::BadLayout;
    QTest::newRow("text file") << QByteArray("name,amount\nacme,12\n") << Condition::BadLayout;
    // This content is only a mark. badInput makes a real SQLite database for it, with a table that
    // is not one of the program's.
    QTest::newRow("foreign database") << QByteArray("foreign") << Condition::BadLayout;
}

void TstStore::badInput() {
    QFETCH(QByteArray, content);
    QFETCH(Condition, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("vantorra.db");
    if (content == "foreign") {
        QVERIFY(test::RawConnection(path).exec("CREATE TABLE accounts (id INTEGER, owner TEXT)"));
    } else {
        // The file is closed at the end of this block, which writes out its content before the
        // copy is taken.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The copy is made before the open, so a single byte written by the refused open would show in
    // the comparison below.
    QFile::copy(path, path + ".orig");
    Database db;
    const Status s = db.open(dir.path(), QStringLiteral("abcdefgh"));
    QCOMPARE(s.condition, expected);
    QVERIFY(!db.isOpen());
    // The file is left as it was.
    QFile a(path), b(path + ".orig");
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

void TstStore::fieldLimits() {
    TempData data;
    auto &cus = data.context().file<Customer>();
    QCOMPARE(cus.open(), Condition::Ok);
    cus.clear();
    cus.rec().Name = QString(50, u'N'); // 35 characters kept
    // This is the largest amount accepted: eleven digits before the point and two after. One cent
    // more is the amount refused below.
    cus.rec().CREDITLIMIT = Decimal::fromString(u"99999999999.99", 2);
    QCOMPARE(cus.add(), Condition::Ok);
    // The add leaves the new record current, so reget can read it straight back as stored.
    QCOMPARE(cus.reget(), Condition::Ok);
    QCOMPARE(cus.rec().Name.str(), QString(35, u'N'));
    QCOMPARE(cus.rec().CREDITLIMIT.value().toString(), "99999999999.99");

    cus.clear();
    cus.rec().Name = "Too Big";
    cus.rec().CREDITLIMIT = Decimal::fromString(u"100000000000.00", 2);
    // The amount is refused when the record is written, not when the field is assigned. The
    // message names the field with its file's prefix, and nothing is added.
    QCOMPARE(cus.add(), Condition::DriverError);
    QVERIFY(cus.status().driverMessage.contains("CUS:CREDITLIMIT"));
    QCOMPARE(cus.records(), 1);

    // A folder the program cannot write to.
    QTemporaryDir dir;
    // Without write permission on the folder, no file can be made in it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Root is not bound by permission bits and could write to that folder all the same. When the
    // test runs as root, /proc is used, where files cannot be created.
    const QString folder = ::geteuid() == 0 ? QStringLiteral("/proc") : dir.path();
    Database db;
    const Status s = db.open(folder, QStringLiteral("abcdefgh"));
    QCOMPARE(s.condition, Condition::AccessDenied);
    // Write permission is given back so that QTemporaryDir can remove the folder when the test
    // ends.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Database missing;
    // A folder that does not exist is told apart from one that cannot be written to.
    QCOMPARE(missing.open(dir.filePath("nowhere"), QStringLiteral("abcdefgh")).condition,
             Condition::NoFile);
}

// Rows: field of Customer, text assigned, text read back from the store.
void TstStore::textsAsStored_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    QTest::newRow("NUL inside a name")
        << "Name" << QStringLiteral("Acme\u0000 Tools") << "Acme Tools";
    // Only the escape and the bell are control characters. The "[1m" after the escape is ordinary
    // text and stays.
    QTest::newRow("escape and bell in a name")
        << "Name" << QStringLiteral("\u001b[1mAcme\u0007") << "[1mAcme";
    // Line breaks and tabs are control characters too, but a memo keeps them; the NUL and the
    // escape are still dropped.
    QTest::newRow("memo keeps line breaks and tabs")
        << "Comments" << QStringLiteral("one\r\n\ttwo\u0000\u001bthree\n")
        << QStringLiteral("one\r\n\ttwothree\n");
    // The emoji takes two UTF-16 units, so 33 + 2 is exactly the 35 that the field holds, and
    // nothing is cut.
    QTest::newRow("emoji at the end of a name")
        << "Name" << QString(33, u'N') + u"😀"_s << QString(33, u'N') + u"😀"_s;
    // Here 34 + 2 is one too many. Cutting at 35 would leave half of a surrogate pair, so the
    // whole emoji goes and 34 letters stay.
    QTest::newRow("emoji across the end of a name")
        << "Name" << QString(34, u'N') + u"😀"_s << QString(34, u'N');
}

void TstStore::textsAsStored() {
    QFETCH(QString, field);
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    TempData data;
    QVERIFY(data.ok());
    auto &cus = data.context().file<Customer>();
    QCOMPARE(cus.open(), Condition::Ok);
    cus.clear();
    // Where another field is tested the record still gets a name, since it is read back by byName.
    if (field != u"Name")
        cus.rec().Name = "Acme";
    cus.def().setValue(cus.def().fieldIndex(field), cus.buffer(), assigned);
    // The text is already trimmed and cleaned in the buffer, before the store sees it. The same
    // comparison after the add shows that storing changes nothing more.
    QCOMPARE(valueOf(cus, field), stored);
    QCOMPARE(cus.add(), Condition::Ok);
    cus.clear();
    cus.set(Customer::byName);
    QCOMPARE(cus.next(), Condition::Ok);
    QCOMPARE(valueOf(cus, field), stored);
    // Found again by what was typed.
    cus.clear();
    // The uncleaned text is assigned again and goes through the same cleaning, so the key value
    // matches the stored one.
    cus.def().setValue(cus.def().fieldIndex(u"Name"), cus.buffer(),
                       field == u"Name" ? assigned : u"Acme"_s);
    QCOMPARE(cus.get(Customer::byName), Condition::Ok);
    QCOMPARE(valueOf(cus, field), stored);
}

void TstStore::filteredRead() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    const char *customers[] = {"Acme", "Best", "ACME", "Acme"};
    for (int i = 0; i < 4; ++i) {
        chg.clear();
        chg.rec().Id = i + 1;
        chg.rec().Customer = customers[i];
        chg.rec().Paid = Byte(i % 2);
        QCOMPARE(chg.add(), Condition::Ok);
    }
    Filter f;
    // Conditions on one filter are joined by "and". Charges 1, 3 and 4 are Acme in some letter
    // case, but 4 has Paid 1, which leaves 1 and 3.
    f.where(chg.def().fieldIndex(u"Customer"), Filter::Compare::Equal, QStringLiteral("acme"))
        .where(chg.def().fieldIndex(u"Paid"), Filter::Compare::Equal, 0);
    chg.setFilter(f);
    QCOMPARE(readAll(chg, Charges::byId, "Id"), (QStringList{"1", "3"}));
    // The filter also holds in physical order and going back, not only on the key it was first
    // used with.
    QCOMPARE(readAll(chg, -1, "Id", true), (QStringList{"3", "1"}));
    chg.setFilter({});
    // A value that looks like SQL is only ever a value.
    f = {};
    f.where(chg.def().fieldIndex(u"Customer"), Filter::Compare::Equal,
            QStringLiteral("x' OR '1'='1"));
    chg.setFilter(f);
    QCOMPARE(readAll(chg, Charges::byId, "Id"), QStringList());
    // A control character in a value is dropped as the field would drop it.
    f = {};
    f.where(chg.def().fieldIndex(u"Customer"), Filter::Compare::Equal,
            QStringLiteral("be\u0000st"));
    chg.setFilter(f);
    QCOMPARE(readAll(chg, Charges::byId, "Id"), QStringList{"2"});
}

void TstStore::joinedView() {
    TempData data;
    auto &ite = data.context().file<ItemsOrd>();
    auto &prd = data.context().file<Products>();
    QCOMPARE(ite.open(), Condition::Ok);
    QCOMPARE(prd.open(), Condition::Ok);
    for (const char *part : {"P-1", "P-2"}) {
        prd.clear();
        prd.rec().PartNum = part;
        prd.rec().Description = QStringLiteral("Desc ") + part;
        QCOMPARE(prd.add(), Condition::Ok);
    }
    const struct {
        int ite, ord;
        const char *part;
    } lines[] = {{1, 7, "P-2"}, {2, 8, "P-1"}, {3, 7, "GONE"}, {4, 7, "P-1"}};
    for (const auto &l : lines) {
        ite.clear();
        ite.rec().IteNum = l.ite;
        ite.rec().OrdNum = l.ord;
        ite.rec().PartNum = l.part;
        QCOMPARE(ite.add(), Condition::Ok);
    }
    const auto description = [&] { return prd.rec().Description.str(); };
    {
        ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
        view.where(ITE::OrdNum, Filter::Compare::Equal, 7);
        view.join(prd, Products::byPartNum, ITE::PartNum);
        QStringList seen;
        view.set();
        while (view.next() == Condition::Ok)
            seen.append(QString::number(ite.rec().IteNum) + ':' + description());
        QCOMPARE(seen, (QStringList{"1:Desc P-2", "3:", "4:Desc P-1"}));
    }
    {
        // A product that cannot be read is not a line without a product: the read ends there.
        ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
        view.join(prd, Products::byPartNum, ITE::PartNum);
        view.set();
        QCOMPARE(view.next(), Condition::Ok);
        // While nothing has failed, failedFile() names the view's main file.
        QCOMPARE(view.failedFile().def().physicalName, ite.def().physicalName);
        // Closing the product file makes the join's read fail. The view hands on that NotOpen,
        // where a product that is merely missing would leave the read Ok.
        QCOMPARE(prd.close(), Condition::Ok);
        QCOMPARE(view.next(), Condition::NotOpen);
        QCOMPARE(view.failedFile().def().physicalName, prd.def().physicalName);
        QCOMPARE(view.status().condition, Condition::NotOpen);
        // Opened again for the block below, which joins the same file.
        QCOMPARE(prd.open(), Condition::Ok);
    }
    {
        ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
        view.innerJoin(prd, Products::byPartNum, ITE::PartNum);
        view.setPredicate([&] { return prd.rec().PartNum.str() == "P-1"; });
        QStringList seen;
        view.set();
        while (view.previous() == Condition::Ok)
            seen.append(QString::number(ite.rec().IteNum));
        QCOMPARE(seen, (QStringList{"2", "4"}));
    }
    // The views put their conditions on ite as its filter. They have all ended here, and the file
    // is left without one.
    QVERIFY(ite.filter().isEmpty());
}

void TstStore::narrowedView() {
    TempData data;
    auto &ite = data.context().file<ItemsOrd>();
    QCOMPARE(ite.open(), Condition::Ok);
    // More lines than the first batch, so a narrowed walk goes on from a narrowed record.
    constexpr int lines = 30;
    // The quantity and cost differ from line to line, so a value left over from another row would
    // show.
    for (int i = 1; i <= lines; ++i) {
        ite.clear();
        ite.rec().IteNum = i;
        ite.rec().OrdNum = 7;
        ite.rec().PartNum = QStringLiteral("P-%1").arg(i);
        ite.rec().DESCRIPTION = QStringLiteral("Line %1").arg(i);
        ite.rec().QTY = Decimal::fromScaled(100 + i, 2);
        ite.rec().COST = Decimal::fromScaled(5000 + i, 4);
        QCOMPARE(ite.add(), Condition::Ok);
    }
    const auto walk = [&](ViewOf<ItemsOrd> &view) {
        QStringList seen;
        view.set();
        while (view.next() == Condition::Ok)
            seen.append(u"%1:%2:%3:%4:%5"_s.arg(ite.rec().IteNum)
                            .arg(ite.rec().PartNum.str(), ite.rec().DESCRIPTION.str(),
                                 ite.rec().QTY.value().toString(),
                                 ite.rec().COST.value().toString()));
        return seen;
    };
    QStringList whole;
    QStringList narrowed;
    for (int i = 1; i <= lines; ++i) {
        whole.append(
            u"%1:P-%1:Line %1:%2:%3"_s.arg(i).arg(Decimal::fromScaled(100 + i, 2).toString(),
                                                  Decimal::fromScaled(5000 + i, 4).toString()));
        narrowed.append(
            u"%1:P-%1::%2:0.0000"_s.arg(i).arg(Decimal::fromScaled(100 + i, 2).toString()));
    }
    {
        // Read whole first: the rows held for the narrowed walk then must not show through.
        ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
        QCOMPARE(walk(view), whole);
    }
    {
        ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
        // reads() names the fields wanted. The condition on OrdNum does not require that field to
        // be named as well.
        view.where(ITE::OrdNum, Filter::Compare::Equal, 7).reads(ITE::QTY);
        QCOMPARE(walk(view), narrowed);
        view.set();
        QCOMPARE(view.next(), Condition::Ok);
        // Written back, the fields left unread would blank the stored ones.
        ite.rec().QTY = Decimal::fromScaled(1, 2);
        // The put is refused, whichever field was changed, because the buffer holds only part of
        // the record.
        QCOMPARE(ite.put(), Condition::DriverError);
    }
    ViewOf<ItemsOrd> view(ite, ItemsOrd::byOrdNum);
    // The narrowed view has ended, so a new view on the same file reads whole records again.
    QCOMPARE(walk(view), whole);
    QVERIFY(ite.readFields().isEmpty());
    QVERIFY(ite.filter().isEmpty());
}

void TstStore::stationLocks() {
    QTemporaryDir dir;
    // Three locks in one process stand for three stations. A hold belongs to its lock object and
    // not to the process, or these would not refuse one another.
    StationLock mine, theirs, third;
    QCOMPARE(mine.acquire(dir.path(), StationLock::Mode::Shared).condition, Condition::Ok);
    QCOMPARE(theirs.acquire(dir.path(), StationLock::Mode::Shared).condition, Condition::Ok);
    // Backup wants the data to itself while another station runs: refused at once, and the
    // station keeps its shared hold.
    QCOMPARE(mine.acquire(dir.path(), StationLock::Mode::Exclusive).condition,
             Condition::AccessDenied);
    // A refused change to exclusive must not cost the station the shared hold it had, or another
    // could then take the data for itself.
    QVERIFY(mine.isHeld());
    QCOMPARE(third.acquire(dir.path(), StationLock::Mode::Exclusive).condition,
             Condition::AccessDenied);
    // Now mine has the only hold left, so its change to exclusive goes through. The refused
    // attempt by third left nothing behind that would stand in the way.
    theirs.release();
    QCOMPARE(mine.acquire(dir.path(), StationLock::Mode::Exclusive).condition, Condition::Ok);
    QCOMPARE(theirs.acquire(dir.path(), StationLock::Mode::Shared).condition,
             Condition::AccessDenied);
    // Going back to shared is done with the same call and lets other stations in again.
    QCOMPARE(mine.acquire(dir.path(), StationLock::Mode::Shared).condition, Condition::Ok);
    QCOMPARE(theirs.acquire(dir.path(), StationLock::Mode::Shared).condition, Condition::Ok);
    QCOMPARE(third.acquire(dir.filePath("missing"), StationLock::Mode::Shared).condition,
             Condition::NoFile);
}

namespace {

// Charges in runs of equal customers, one run much longer than any batch, added out of key
// order; each entry is Id, Customer, Paid, Date.
struct Charge {
    // 0 until the charge is placed in the order of adding; after that its place in it, counted
    // from 1.
    int id;
    QString customer;
    int paid;
    int date;
};

std::vector<Charge> addRuns(File<Charges> &chg) {
    // Within a run Paid is 1 for every third charge and Date goes round seven values. Charges 21
    // apart are therefore equal in customer, paid and date, and the long run is full of records
    // that only the order of adding tells apart.
    std::vector<Charge> all;
    const std::pair<const char *, int> runs[] = {
        {"Ames", 1}, {"Best", 1250}, {"Cole", 30}, {"Dunn", 1}};
    for (const auto &[customer, count] : runs)
        for (int i = 0; i < count; ++i)
            all.push_back({0, QString::fromLatin1(customer), i % 3 == 0, 80000 + i % 7});
    // Added in a scrambled order: rids (and Ids) differ from key order.
    std::vector<Charge> added;
    // There are 1 + 1250 + 30 + 1 = 1282 charges, which share no factor with 7919. The index thus
    // takes every charge exactly once: 0, 227, 454 and so on. A change to the runs has to keep
    // that so, or charges would be repeated and others lost.
    for (size_t i = 0; i < all.size(); ++i)
        added.push_back(all[(i * 7919) % all.size()]);
    // All charges go in one transaction. If an add fails, the function returns before the commit,
    // the guard undoes what was added, and the caller sees an empty list.
    Transaction t(chg.database());
    for (size_t i = 0; i < added.size(); ++i) {
        added[i].id = int(i) + 1;
        chg.clear();
        chg.rec().Id = added[i].id;
        chg.rec().Customer = added[i].customer;
        chg.rec().Paid = Byte(added[i].paid);
        chg.rec().Date = added[i].date;
        if (chg.add() != Condition::Ok)
            return {};
    }
    t.commit();
    return added;
}

} // namespace

void TstStore::walksAcrossBatches_data() {
    QTest::addColumn<QString>("from"); // setAt on this customer; the start of the key if empty
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("paid");      // a filter on Paid; -1 for none
    QTest::addColumn<int>("turnAfter"); // reads this many, then turns round; -1 never
    QTest::newRow("forward") << QString() << true << -1 << -1;
    QTest::newRow("backward") << QString() << false << -1 << -1;
    QTest::newRow("from a value") << QStringLiteral("best") << true << -1 << -1;
    QTest::newRow("back from a value") << QStringLiteral("Cole") << false << -1 << -1;
    QTest::newRow("filtered") << QString() << true << 0 << -1;
    // The 1130 reads are the one charge of Ames and 1129 of the 1250 of Best, so the walk turns
    // among records of the same customer.
    QTest::newRow("turn inside the long run") << QString() << true << -1 << 1130;
    // Going back with Paid 1, the 121 reads are the one charge of Dunn, ten of Cole and 110 of
    // Best.
    QTest::newRow("turn after a batch edge") << QString() << false << 1 << 121;
}

// However batches fall on runs of equal values, a walk reads every record once in key order.
void TstStore::walksAcrossBatches() {
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(int, paid);
    QFETCH(int, turnAfter);
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    std::vector<Charge> model = addRuns(chg);
    QVERIFY(!model.empty());

    // Key order: customer (ignoring case), paid, date, then the order of adding.
    std::stable_sort(model.begin(), model.end(), [](const Charge &a, const Charge &b) {
        const int c = a.customer.compare(b.customer, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : std::tie(a.paid, a.date) < std::tie(b.paid, b.date);
    });
    if (!forward)
        std::reverse(model.begin(), model.end());
    QList<int> expected;
    for (const Charge &c : model) {
        if (paid >= 0 && c.paid != paid)
            continue;
        // Charges on the far side of the starting customer are skipped, while that customer's own
        // are kept in both directions.
        if (!from.isEmpty()) {
            const int cmp = c.customer.compare(from, Qt::CaseInsensitive);
            if (forward ? cmp < 0 : cmp > 0)
                continue;
        }
        expected.append(c.id);
    }
    if (turnAfter >= 0) {
        // The record at the turn is not read twice. With four records A to D and a turn after 3,
        // the list is A, B, C, B, A.
        expected = expected.mid(0, turnAfter);
        for (qsizetype i = turnAfter - 2; i >= 0; --i)
            expected.append(expected.at(i));
    }

    if (paid >= 0)
        chg.setFilter(Filter().where(chg.def().fieldIndex(u"Paid"), Filter::Compare::Equal, paid));
    if (from.isEmpty()) {
        chg.set(Charges::byCustPaidDate);
    } else {
        // Before the customer's first record going forward, after its last going back.
        chg.clear();
        // All three fields of the key have to be set. Going back, 9 and 99999 lie above every Paid
        // and Date that addRuns makes, so the start is after the customer's last charge; going
        // forward, the zeros put it before the first.
        chg.rec().Customer = from;
        chg.rec().Paid = forward ? 0 : 9;
        chg.rec().Date = forward ? 0 : 99999;
        chg.setAt(Charges::byCustPaidDate);
    }
    QList<int> read;
    bool ahead = forward;
    while ((ahead ? chg.next() : chg.previous()) == Condition::Ok) {
        read.append(chg.rec().Id);
        // The walk goes on from the record read, whatever the buffer holds meanwhile.
        chg.rec().Customer = QStringLiteral("Zed");
        chg.rec().Paid = 5;
        // The list grows with each read, so the count matches once and the walk turns at most
        // once.
        if (read.size() == turnAfter)
            ahead = !ahead;
    }
    // Tells a walk that reached the end from one that stopped because a read failed.
    QCOMPARE(chg.condition(), Condition::NoRecord);
    QCOMPARE(read, expected);
}

// A filter of the same shape binds its new values to the statements it has; a new shape adds
// its own, and going back to an earlier shape prepares nothing again.
void TstStore::filterChangeKeepsStatements() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    fill(chg, QStringLiteral("Id=1;Customer=Acme;Paid=0"));
    QCOMPARE(chg.add(), Condition::Ok);
    fill(chg, QStringLiteral("Id=2;Customer=Best;Paid=1"));
    QCOMPARE(chg.add(), Condition::Ok);
    fill(chg, QStringLiteral("Id=3;Customer=acme;Paid=1"));
    QCOMPARE(chg.add(), Condition::Ok);
    const auto statements = [&] { return data.db().preparedStatements(); };
    const int customer = chg.def().fieldIndex(u"Customer");
    const auto byCustomer = [&](const char *name) {
        return Filter().where(customer, Filter::Compare::Equal, QString::fromLatin1(name));
    };

    chg.setFilter(byCustomer("ACME"));
    QCOMPARE(readAll(chg, Charges::byId, "Id"), (QStringList{"1", "3"}));
    // Taken after a full walk, so the statements that a walk with this filter needs are already in
    // the count.
    const qsizetype prepared = statements();
    chg.setFilter(byCustomer("best"));
    QCOMPARE(readAll(chg, Charges::byId, "Id"), QStringList{"2"});
    // Only the value compared with has changed, and it is bound to the statements already there.
    QCOMPARE(statements(), prepared);
    chg.setFilter(Filter().where(chg.def().fieldIndex(u"Paid"), Filter::Compare::Equal, 1));
    QCOMPARE(readAll(chg, Charges::byId, "Id"), (QStringList{"2", "3"}));
    const int twoShapes = statements();
    // A condition on another field makes a different statement text, so statements have to be
    // added.
    QVERIFY(twoShapes > prepared);
    chg.setFilter(byCustomer("acme"));
    QCOMPARE(readAll(chg, Charges::byId, "Id"), (QStringList{"1", "3"}));
    QCOMPARE(statements(), twoShapes);
}

// The store's sum is what a walk over the same records adds up: linking values ignore ASCII
// letter case and trailing blanks, not other letters' case. It leaves the walk where it was.
void TstStore::sumMatchesWalk() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    // Each row is customer, Paid and amount. For "aCME  " the unpaid ones are 10.00, 2.50, 0.25
    // and -3.00, together 9.75 or 975 scaled. The 99.00 is paid, and Acmes is another name.
    const char *rows[] = {"Acme/0/10.00", "ACME/0/2.50",   "acme /1/99.00",
                          "Best/0/7.25",  "acme/0/0.25",   "Émile/0/1.00",
                          "émile/0/2.00", "Acmes/0/50.00", "Acme/0/-3.00"};
    int id = 0;
    for (const char *row : rows) {
        const QStringList parts = QString::fromUtf8(row).split(u'/');
        chg.clear();
        chg.rec().Id = ++id;
        chg.rec().Customer = parts.at(0);
        chg.rec().Paid = Byte(parts.at(1).toInt());
        chg.rec().UNPAIDBAL = Decimal::fromString(parts.at(2), 2);
        QCOMPARE(chg.add(), Condition::Ok);
    }
    const int customer = chg.def().fieldIndex(u"Customer");
    const int paid = chg.def().fieldIndex(u"Paid");
    const int unpaid = chg.def().fieldIndex(u"UNPAIDBAL");
    // Lowers A to Z alone and leaves É as it is, as the store does. QString::toLower would make É
    // and é equal, and the walk would count 3.00 for émile instead of 2.00.
    const auto asciiLower = [](QString s) {
        for (QChar &c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };

    // The comparing walk uses a second context, so it does not move chg, whose place is checked at
    // the end.
    FileContext other(data.db());
    auto &walk = other.file<Charges>();
    QCOMPARE(walk.open(), Condition::Ok);
    chg.set(Charges::byId);
    QCOMPARE(chg.next(), Condition::Ok);
    for (const QString &name : {QStringLiteral("aCME  "), QStringLiteral("Best"),
                                QString::fromUtf8("émile"), QStringLiteral("Nobody")}) {
        qint64 walked = 0;
        const QString wanted = asciiLower(rightTrimmed(name));
        walk.setPhysical();
        while (walk.next() == Condition::Ok)
            if (asciiLower(walk.rec().Customer) == wanted && walk.rec().Paid == 0)
                walked += walk.rec().UNPAIDBAL.scaled();
        // Starts at -1, so the 0 expected for "Nobody" has to come from the sum itself.
        qint64 summed = -1;
        QCOMPARE(chg.sum(unpaid,
                         Filter()
                             .where(customer, Filter::Compare::Equal, name)
                             .where(paid, Filter::Compare::Equal, 0),
                         summed),
                 Condition::Ok);
        QCOMPARE(summed, walked);
    }
    // Neither the buffer nor the position of chg was touched by the sums: it still shows Id 1 and
    // goes on to 2.
    QCOMPARE(chg.rec().Id, 1);
    QCOMPARE(chg.next(), Condition::Ok);
    QCOMPARE(chg.rec().Id, 2);
}

// A write through the station drops what a walk read ahead, so the walk goes on with what the
// file now holds; another station's writes never make it skip or repeat a record that stays.
void TstStore::walkMeetsWrites() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    {
        Transaction t(data.db());
        for (int id = 1; id <= 300; ++id) {
            fill(chg, QStringLiteral("Id=%1;Customer=Same").arg(id));
            QCOMPARE(chg.add(), Condition::Ok);
        }
        QVERIFY(t.commit().ok());
    }
    // The writer is another instance on the same connection, so its writes count as this station's
    // own.
    FileContext mine(data.db());
    auto &writer = mine.file<Charges>();
    QCOMPARE(writer.open(), Condition::Ok);
    const auto byId = [](RecordFile &f, int id) {
        f.clear();
        static_cast<File<Charges> &>(f).rec().Id = id;
        return f.get(Charges::byId);
    };

    // All customers are equal, so the key gives the charges in the order of adding, which is also
    // the order of Id.
    chg.set(Charges::byCustomer);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(chg.next(), Condition::Ok);
    QCOMPARE(byId(writer, 6), Condition::Ok);
    writer.rec().REASON = "changed";
    QCOMPARE(writer.put(), Condition::Ok);
    QCOMPARE(byId(writer, 7), Condition::Ok);
    QCOMPARE(writer.remove(), Condition::Ok);
    // Charge 6 shows the change and charge 7 is skipped, although both were written after the walk
    // had already passed its first read. Rows read ahead would have shown 6 as it was, and 7 as
    // well.
    QCOMPARE(chg.next(), Condition::Ok);
    QCOMPARE(chg.rec().Id, 6);
    QCOMPARE(chg.rec().REASON.str(), "changed");
    QCOMPARE(chg.next(), Condition::Ok);
    QCOMPARE(chg.rec().Id, 8);

    Status opened;
    // This station has its own connection, so the walk's rows read ahead are not dropped when it
    // writes.
    const auto station = data.openStation(&opened);
    QVERIFY(opened.ok());
    FileContext theirs(*station);
    auto &other = theirs.file<Charges>();
    QCOMPARE(other.open(), Condition::Ok);
    QList<int> read;
    chg.set(Charges::byCustomer);
    while (chg.next() == Condition::Ok) {
        read.append(chg.rec().Id);
        if (read.size() == 150) {
            // With 7 gone, the 150th record read is Id 151. The deletes thus take the record the
            // walk stands on, two behind it and three still ahead.
            for (int id : {100, 149, 151, 170, 250, 290}) {
                QCOMPARE(byId(other, id), Condition::Ok);
                QCOMPARE(other.remove(), Condition::Ok);
            }
            fill(other, QStringLiteral("Id=301;Customer=Same"));
            QCOMPARE(other.add(), Condition::Ok);
        }
    }
    QCOMPARE(chg.condition(), Condition::NoRecord);
    QSet<int> seen;
    for (int id : std::as_const(read)) {
        // A record must not come twice, even though records round the walk's position have
        // disappeared.
        QVERIFY2(!seen.contains(id), qPrintable(QString::number(id)));
        seen.insert(id);
    }
    // Only records that stay must have been read. Whether the walk shows the ones deleted ahead of
    // it, or the added 301, is left open, since that depends on how far it had read ahead.
    for (int id = 1; id <= 300; ++id)
        if (id != 7 && !QList<int>{100, 149, 151, 170, 250, 290}.contains(id))
            QVERIFY2(seen.contains(id), qPrintable(QString::number(id)));
}

// Held reads never swallow a write, and what they remember of a get never hides another
// station's change from the next hold.
void TstStore::heldReads() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    fill(chg, u"Id=1;Customer=Acme;REASON=first"_s);
    QCOMPARE(chg.add(), Condition::Ok);
    auto station = data.openStation();
    FileContext theirs(*station);
    auto &other = theirs.file<Charges>();
    QCOMPARE(other.open(), Condition::Ok);
    // Gives "-" for a record that cannot be read, so found and missing fit in the same kind of
    // comparison.
    const auto reason = [](File<Charges> &f, int id) {
        f.clear();
        f.rec().Id = id;
        return f.get(Charges::byId) == Condition::Ok ? f.rec().REASON.str() : u"-"_s;
    };
    {
        ReadHold hold(data.db());
        QCOMPARE(reason(chg, 1), u"first"_s);
        // Asks for a record that does not exist yet. The add below makes it, and the hold's memory
        // of the miss must not stand in its way.
        QCOMPARE(reason(chg, 2), u"-"_s);
        QVERIFY(station->exec(u"UPDATE \"Charges\" SET \"REASON\" = 'second' WHERE \"Id\" = 1"_s)
                    .status.ok());
        if (!data.db().onServer()) // one snapshot
            QCOMPARE(reason(chg, 1), u"first"_s);
        // A write in the hold ends it and is kept.
        fill(chg, u"Id=2;Customer=Beta;REASON=added"_s);
        QCOMPARE(chg.add(), Condition::Ok);
        // The guard is still in scope, but the write has ended the hold. The next read therefore
        // sees the other station's "second".
        QVERIFY(!data.db().readsHeld());
        QCOMPARE(reason(chg, 1), u"second"_s);
    }
    QCOMPARE(reason(other, 2), u"added"_s);
    // In the first round the other station changes charge 1 and adds charge 3 after both were
    // asked for. The second round has a new hold and must see both, so neither a record found nor
    // a miss is remembered past its hold.
    for (int round = 0; round < 2; ++round) {
        ReadHold hold(data.db());
        QCOMPARE(reason(chg, 1), round == 0 ? u"second"_s : u"third"_s);
        QCOMPARE(reason(chg, 3), round == 0 ? u"-"_s : u"new"_s);
        if (round == 0) {
            // The other station reads the record first, because its put works on the record read
            // last.
            QCOMPARE(reason(other, 1), u"second"_s);
            other.rec().REASON = "third";
            QCOMPARE(other.put(), Condition::Ok);
            fill(other, u"Id=3;Customer=Cora;REASON=new"_s);
            QCOMPARE(other.add(), Condition::Ok);
        }
    }
    // A transaction begun in a hold commits.
    {
        ReadHold hold(data.db());
        QCOMPARE(reason(chg, 2), u"added"_s);
        Transaction t(data.db());
        QVERIFY(t.started());
        // The current record is charge 2, read in the hold before the transaction began, and it
        // can still be written inside it.
        chg.rec().REASON = "committed";
        QCOMPARE(chg.put(), Condition::Ok);
        QVERIFY(t.commit().ok());
    }
    QCOMPARE(reason(other, 2), u"committed"_s);
}

// A batch that came short of its limit ends the walk without asking the store again; the read
// after that asks, and finds what was added meanwhile.
void TstStore::walkEndToldOnce() {
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    for (int id = 1; id <= 3; ++id) {
        fill(chg, QStringLiteral("Id=%1;Customer=Acme").arg(id));
        QCOMPARE(chg.add(), Condition::Ok);
    }
    // The three reads take all there is. Their batch came back shorter than its limit, so the file
    // already knows that the end follows.
    chg.set(Charges::byId);
    for (int id = 1; id <= 3; ++id) {
        QCOMPARE(chg.next(), Condition::Ok);
        QCOMPARE(chg.rec().Id, id);
    }
    auto station = data.openStation();
    FileContext theirs(*station);
    auto &other = theirs.file<Charges>();
    QCOMPARE(other.open(), Condition::Ok);
    fill(other, u"Id=4;Customer=Acme"_s);
    QCOMPARE(other.add(), Condition::Ok);
    const Backend &store = *data.db().backend();
    const quint64 before = store.exchanges();
    // Charge 4 is in the store by now, but the end known from the last batch is reported first,
    // without an exchange.
    QCOMPARE(chg.next(), Condition::NoRecord);
    QCOMPARE(store.exchanges(), before);
    // The end is told once. This read asks the store again, goes on after charge 3 and finds
    // charge 4.
    QCOMPARE(chg.next(), Condition::Ok);
    QCOMPARE(chg.rec().Id, 4);
    QCOMPARE(chg.next(), Condition::NoRecord);
}

// Once the server has statistics on a file, it plans a located read and a sum once and runs
// that plan for every value.
void TstStore::readsArePlannedOnce() {
    if (!onServer())
        QSKIP("plans are the server's");
    TempData data;
    auto &chg = data.context().file<Charges>();
    QCOMPARE(chg.open(), Condition::Ok);
    {
        Transaction t(data.db());
        for (int id = 1; id <= 1000; ++id) {
            // 37 and 100 share no factor, so id * 37 % 100 takes all hundred values, and each
            // customer from C000 to C099 gets ten charges. The padding to three digits keeps text
            // order the same as number order.
            fill(chg, u"Id=%1;Customer=C%2;Paid=%3;Date=%4;UNPAIDBAL=1"_s.arg(id)
                          .arg(id * 37 % 100, 3, 10, QChar(u'0'))
                          .arg(id / 7 % 2)
                          .arg(id));
            QCOMPARE(chg.add(), Condition::Ok);
        }
        QCOMPARE(t.commit().condition, Condition::Ok);
    }
    // ANALYZE gathers the statistics at once, so the test does not depend on when the server would
    // do so by itself.
    QVERIFY(data.db().exec(u"ANALYZE \"Charges\""_s).status.ok());
    // By default PostgreSQL plans a prepared statement afresh for its first five runs before it
    // considers one plan for all values. Twelve rounds go past that, and a count of zero below
    // means that not even the first runs were planned for their own values.
    for (int n = 0; n < 12; ++n) {
        const QString customer = u"C%1"_s.arg(n * 7, 3, 10, QChar(u'0'));
        chg.clear();
        chg.rec().Customer = customer;
        chg.setAt(Charges::byCustomer);
        // A customer has ten charges, so twenty reads run on into the next customers. The last
        // start is C077, which still has 230 charges from there to the end.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(chg.next(), Condition::Ok);
        qint64 total = 0;
        QCOMPARE(
            chg.sum(chg.def().fieldIndex(u"UNPAIDBAL"),
                    Filter()
                        .where(chg.def().fieldIndex(u"Customer"), Filter::Compare::Equal, customer)
                        .where(chg.def().fieldIndex(u"Paid"), Filter::Compare::Equal, 0),
                    total),
            Condition::Ok);
    }
    // pg_prepared_statements shows only the statements of the session that asks, so the query has
    // to go through the same connection as the reads.
    const Database::Result r =
        data.db().exec(u"SELECT statement, custom_plans FROM pg_prepared_statements WHERE "
                       u"statement LIKE 'SELECT%' AND custom_plans > 0"_s);
    QVERIFY(r.status.ok());
    // Lists each statement that was planned for its values before the comparison fails, since the
    // number of rows alone would not tell which it was.
    for (const QVariantList &row : r.rows)
        qWarning("planned %s times: %s", qPrintable(row.value(1).toString()),
                 qPrintable(row.value(0).toString()));
    QCOMPARE(r.rows.size(), 0);
}

// Makes a main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
