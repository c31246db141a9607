// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record declarations against Parts 1.101 to 1.104, where a slip is likely: names, counts,
// memos, overlays, the reserved block's variations and a few keys.
#include "vtrgl/records/records.h"

#include <QTest>

// Lets FieldRef be a column type in fieldIdentifiers_data(). The macro has to stand outside any
// namespace, hence before the using directives and with the full name.
Q_DECLARE_METATYPE(vtrgl::FieldRef)

using namespace vtrgl;
using namespace Qt::Literals::StringLiterals;

// The alias key enums come from the same KEYS macro as their base's.
static_assert(int(CustRef::byBillTo) == int(Customer::byBillTo) && int(Customer::byBillTo) == 7);
// The casts compare the bare positions. Those positions serve as indexes into FileDef::keys, as
// keyEnums() shows, so a shifted enumerator would pick another key; here it stops the build
// instead.
static_assert(int(OrderRef::byStatOrdDate) == int(Orders::byStatOrdDate));
static_assert(int(IteRef::byGroup) == int(ItemsOrd::byGroup));

namespace {

// Finds a file, alias or not, by its exact label. An unknown label ends the whole test program
// rather than failing one row, so a slip in a data table can't go unnoticed; qFatal does not
// return, so no value is needed after it.
const FileDef &def(const QString &label) {
    for (const FileDef *d : allFileDefs())
        if (d->label == label)
            return *d;
    qFatal("no file %s", qPrintable(label));
}

// Keeps the order of declaration, which the comparison of the tail in files() relies on.
QStringList fieldNames(const FileDef &d, bool (*pick)(const FieldDef &)) {
    QStringList names;
    for (const FieldDef &f : d.fields)
        if (pick(f))
            names << f.name;
    return names;
}

// Picks the fields that the "fields" column counts. For Customer, ZipCode counts, but its members
// ZIP, DASH and ZIP4 and the memo Comments don't.
bool isPlain(const FieldDef &f) {
    return !f.isOverlay() && f.type != FieldType::Memo;
}

// "Customer,-CMTDATE,-CMTTIME" from a key, as it is declared.
QString components(const FileDef &d, const KeyDef &k) {
    // A component holds an index into the fields of its file, so the key has to be passed together
    // with the definition it belongs to.
    QStringList parts;
    for (const KeyComponent &c : k.components)
        parts << (c.descending ? u"-"_s : QString()) + d.fields.at(c.field).name;
    return parts.join(u',');
}

} // namespace

// Most checks are data driven: the tables state the expected declaration by hand, and the slots
// compare it with what the record headers generate. A change to a declaration therefore needs the
// same change here.
class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the whole list, so an added, dropped or moved file fails. The three aliases come
    // after the files they refer to.
    void registryOrder() {
        QStringList labels;
        for (const FileDef *d : allFileDefs())
            labels << d->label;
        QCOMPARE(labels, QStringList({u"Customer"_s, u"Schedule"_s, u"PO"_s,       u"Defaults"_s,
                                      u"Products"_s, u"Groups"_s,   u"Orders"_s,   u"ItemsOrd"_s,
                                      u"Vendors"_s,  u"Charges"_s,  u"VenProds"_s, u"ShipMthd"_s,
                                      u"Payments"_s, u"Applied"_s,  u"Manufact"_s, u"POItems"_s,
                                      u"TipOfDay"_s, u"Salesmen"_s, u"Serials"_s,  u"Terms"_s,
                                      u"Comments"_s, u"CustRef"_s,  u"OrderRef"_s, u"IteRef"_s}));
    }

    void files_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("physical");
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("fields");       // declared fields, without overlay members and memos
        QTest::addColumn<QString>("tail");     // the last declared fields: the reserved block
        QTest::addColumn<QString>("memos");    // "Name=size,..."
        QTest::addColumn<QString>("overlays"); // "Base.Name@offset/length,..."
        const QString res = u"FLAG1,FLAG2,FLAG3,FLAG4,VALUE1,VALUE2,MARKED"_s;
        const QString zipCode = u"ZipCode.ZIP@0/5,ZipCode.DASH@5/1,ZipCode.ZIP4@6/4"_s;
        const QString zipCODE = u"ZIPCODE.ZIP@0/5,ZIPCODE.DASH@5/1,ZIPCODE.ZIP4@6/4"_s;
        const QString c2400 = u"Comments=2400"_s;
        // Overlays may be left out, as few files have them. An empty memos or overlays string
        // means that the file must have none, not that the check is skipped.
        auto row = [](const char *label, const char *prefix, const char *physical, int keys,
                      int fields, const QString &tail, const QString &memos,
                      const QString &overlays = {}) {
            QTest::newRow(label) << QString::fromLatin1(prefix) << QString::fromLatin1(physical)
                                 << keys << fields << tail << memos << overlays;
        };
        // Reads as: prefix CUS, 8 keys, 32 plain fields of which the last eight are BALANCEDUE and
        // the seven names in res, one memo of size 2400, and the three overlay members of ZipCode.
        row("Customer", "CUS", "customer.tps", 8, 32, u"BALANCEDUE,"_s + res, c2400, zipCode);
        row("Schedule", "SCH", "schedule.tps", 9, 21, u"Completed,FLAG1,FLAG2,FLAG3,FLAG4"_s,
            u"Comments=4000"_s);
        row("PO", "POH", "po.tps", 4, 19, u"CITYSTZIP,"_s + res, c2400);
        // The adjacent literals join into one string, so the comma at the end of each piece is
        // needed to keep two names apart.
        row("Defaults", "DEF", "defaults.tps", 1, 62,
            u"INVOICEAD,FLAG1,FLAG2,FLAG3,FLAG4,FLAG5,FLAG6,FLAG7,FLAG8,FLAG9,FLAG10,VALUE1,"
            "VALUE2,VALUE3,VALUE4,USERID,USERID2,USERID3,USERID4,MARKED"_s,
            u"InvComments=2400,BillingComments=2400,Bill30Comments=2400,Bill60Comments=2400,"
            "Bill90Comments=2400,POComment=2400"_s);
        row("Products", "PRD", "products.tps", 7, 31, u"SALESTAXABLE2,"_s + res,
            u"Comments=2400,Remarks=2400"_s);
        row("Groups", "GRP", "groups.tps", 2, 2, u"ACTIVE,Group"_s, {});
        row("Orders", "ORD", "Orders.tps", 11, 56, u"ST_PHONE,"_s + res, u"Notes=2400"_s);
        row("ItemsOrd", "ITE", "itemsord.tps", 4, 23, u"TRACKSERIAL,"_s + res, c2400);
        row("Vendors", "VEN", "vendors.tps", 7, 26, u"TERMS,"_s + res, c2400, zipCODE);
        row("Charges", "CHG", "charges.tps", 6, 15, u"UNPAIDBAL,"_s + res, {});
        row("VenProds", "VPR", "venprods.tps", 7, 5, u"VenPartNum,MARKED"_s, {});
        // For small files such as this one the tail is the complete list of plain fields.
        row("ShipMthd", "SHM", "shipmthd.tps", 1, 1, u"ShipVia"_s, {});
        row("Payments", "PAY", "payments.tps", 6, 21, u"UNAPPAMT,"_s + res, {});
        row("Applied", "APP", "applied.tps", 4, 12, u"AMOUNT,"_s + res, {});
        row("Manufact", "MFC", "manufact.tps", 2, 20, u"WEBADR,"_s + res, {}, zipCODE);
        row("POItems", "POI", "POItems.tps", 3, 18,
            u"LINECOST,FLAG1,FLAG2,FLAG3,VLAG4,VALUE1,VALUE2,MARKED"_s, c2400);
        row("TipOfDay", "TIP", "tipofday.tps", 1, 1, u"TipID"_s, u"Comment=2400"_s);
        row("Salesmen", "SP", "salesmen.tps", 6, 5, u"FirstName,LASTNAME"_s, {});
        row("Serials", "SER", "serials.tps", 2, 2, u"IteNum,SerialNumber"_s, {});
        row("Terms", "TER", "Terms.tps", 1, 1, u"Terms"_s, {});
        row("Comments", "CMT", "comments.tps", 4, 7, u"CMTTIME,SUBJECT"_s, u"Notes=2400"_s);
    }

    // The row's tag doubles as the label to look up, so a row must be named exactly as its file.
    // The aliases have no rows here, because table equals label only for a file of its own;
    // aliases() covers them.
    void files() {
        QFETCH(QString, prefix);
        QFETCH(QString, physical);
        QFETCH(int, keys);
        QFETCH(int, fields);
        QFETCH(QString, tail);
        QFETCH(QString, memos);
        QFETCH(QString, overlays);
        const FileDef &d = def(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(d.prefix, prefix);
        QCOMPARE(d.physicalName, physical);
        QCOMPARE(d.table, d.label);
        QCOMPARE(d.encrypted, d.label == u"Defaults"_s);
        QCOMPARE(d.keys.size(), keys);

        const QStringList plain = fieldNames(d, isPlain);
        QCOMPARE(plain.size(), fields);
        const QStringList tailNames = tail.split(u',');
        // Takes as many names from the end as the row lists: with 32 plain fields and a tail of
        // eight, those from index 24 on.
        QCOMPARE(plain.mid(plain.size() - tailNames.size()), tailNames);

        // Memos come after every other field, in the order of the memo table.
        QStringList memoList;
        // Starts one past the last index, so that a file without memos passes the position check
        // below with size minus zero.
        int firstMemo = d.fields.size();
        for (int i = 0; i < d.fields.size(); ++i) {
            const FieldDef &f = d.fields.at(i);
            if (f.type == FieldType::Memo) {
                firstMemo = qMin(firstMemo, i);
                memoList << f.name + u'=' + QString::number(f.size);
            }
        }
        QCOMPARE(memoList.join(u','), memos);
        // Holds only if the memos fill the end of the list without a gap: of 10 fields with 2
        // memos, the first must be at index 8. A plain field after or between them would move
        // firstMemo further forward.
        QCOMPARE(firstMemo, d.fields.size() - int(memoList.size()));

        // Overlay members follow their base field at once.
        QStringList overlayList;
        for (int i = 0; i < d.fields.size(); ++i) {
            const FieldDef &f = d.fields.at(i);
            if (!f.isOverlay())
                continue;
            // Gives for instance "ZipCode.ZIP4@6/4": four characters from offset 6 of ZipCode.
            overlayList << u"%1.%2@%3/%4"_s.arg(f.overlayOf, f.name).arg(f.offset).arg(f.size);
            // Steps back over sibling members to the first field that is no overlay. From ZIP4 it
            // passes DASH and ZIP and must arrive at ZipCode, the field named in overlayOf.
            int base = i - 1;
            while (d.fields.at(base).isOverlay())
                --base;
            QCOMPARE(d.fields.at(base).name, f.overlayOf);
        }
        QCOMPARE(overlayList.join(u','), overlays);

        // Names the store looks up without regard to case must be unambiguous.
        for (int i = 0; i < d.fields.size(); ++i)
            QCOMPARE(d.fieldIndex(d.fields.at(i).name), i);
        // Looking up each name must lead back to its own position. Of two names differing only in
        // case, one would find the other's index and fail.
        for (int i = 0; i < d.keys.size(); ++i)
            QCOMPARE(d.keyIndex(d.keys.at(i).name), i);

        // The primary key comes first; Applied and Serials have no unique key at all.
        const bool noUnique = d.label == u"Applied"_s || d.label == u"Serials"_s;
        QCOMPARE(bool(d.keys.first().flags & Primary), !noUnique);
        for (int i = 0; i < d.keys.size(); ++i) {
            const KeyDef &k = d.keys.at(i);
            // Also rules out a second primary key further down the list.
            QCOMPARE(bool(k.flags & Primary), i == 0 && !noUnique);
            if (noUnique)
                QVERIFY(!k.unique());
            // One key alone is case sensitive, byPoiNum of POItems; the flag on another key, or
            // its absence there, fails.
            QCOMPARE(bool(k.flags & CaseSensitive),
                     d.label == u"POItems"_s && k.name == u"byPoiNum"_s);
        }
    }

    // The flags are compared as a whole, so a row must name all that are set, and 0 states that
    // the key has none. Components are in key order, with a minus for descending.
    void keys_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("components");
        QTest::addColumn<int>("flags");
        QTest::newRow("CMT:ByCustomer")
            << u"Comments"_s << u"ByCustomer"_s << u"Customer,-CMTDATE,-CMTTIME"_s << 0;
        QTest::newRow("CMT:ByMfr")
            << u"Comments"_s << u"ByMfr"_s << u"MANUFACTURER,-CMTDATE,-CMTTIME"_s << 0;
        QTest::newRow("VPR:byPartNumVen")
            << u"VenProds"_s << u"byPartNumVen"_s << u"PartNum,Vendor"_s << int(Unique);
        QTest::newRow("VPR:byVendorPartNum")
            << u"VenProds"_s << u"byVendorPartNum"_s << u"Vendor,PartNum"_s << 0;
        QTest::newRow("ORD:byInvoiceNum")
            << u"Orders"_s << u"byInvoiceNum"_s << u"InvoiceNum"_s << int(Unique | ExcludeBlank);
        QTest::newRow("CHG:byInvoiceNum")
            << u"Charges"_s << u"byInvoiceNum"_s << u"InvoiceNum"_s << int(Unique | ExcludeBlank);
        QTest::newRow("CUS:byActiveFName")
            << u"Customer"_s << u"byActiveFName"_s << u"Active,FNAME"_s << int(ExcludeBlank);
        QTest::newRow("CUS:byZip")
            << u"Customer"_s << u"byZip"_s << u"ZipCode"_s << int(ExcludeBlank);
        // Unlike the Customer key above, which takes the whole ZipCode, this one is built on the
        // overlay member ZIP, the first five characters of ZIPCODE.
        QTest::newRow("VEN:byZipCode")
            << u"Vendors"_s << u"byZipCode"_s << u"ZIP"_s << int(ExcludeBlank);
        QTest::newRow("SCH:ByUsrCompAlarmDtTm") << u"Schedule"_s << u"ByUsrCompAlarmDtTm"_s
                                                << u"UserID,Completed,ALARMDATE,ALARMTIME"_s << 0;
        QTest::newRow("POI:byPoiNum")
            << u"POItems"_s << u"byPoiNum"_s << u"PoiNum"_s << int(Primary | CaseSensitive);
        QTest::newRow("APP:byChgPayId") << u"Applied"_s << u"byChgPayId"_s << u"ChgId,PayId"_s << 0;
    }

    void keys() {
        QFETCH(QString, file);
        QFETCH(QString, key);
        QFETCH(QString, components);
        QFETCH(int, flags);
        const FileDef &d = def(file);
        const int k = d.keyIndex(key);
        // Checked before k is used as an index, since an unknown name gives a negative one.
        QVERIFY(k >= 0);
        // The lookup ignores case, so this comparison is what pins the spelling of the name.
        QCOMPARE(d.keys.at(k).name, key);
        // The fetched variable hides the function of the same name; the leading :: reaches the
        // function.
        QCOMPARE(::components(d, d.keys.at(k)), components);
        QCOMPARE(d.keys.at(k).flags, flags);
    }

    // An enumerator must be the index of its key in the definition. Both keys are taken from
    // beyond the first position, where a shift would show.
    void keyEnums() {
        QCOMPARE(Comments::def().keys.at(Comments::ByCustomer).name, u"ByCustomer"_s);
        QCOMPARE(VenProds::def().keys.at(VenProds::byVendorPartNum).name, u"byVendorPartNum"_s);
    }

    // Samples one field or two of each kind instead of all: type, size and, for decimals, the
    // number of places.
    void types() {
        const FileDef &d = Defaults::def();
        const FieldDef &tax = d.fields.at(d.fieldIndex(u"SALESTAX1"));
        QCOMPARE(tax.type, FieldType::Decimal);
        QCOMPARE(tax.size, 9);
        QCOMPARE(tax.places, 4);
        const FieldDef &state = d.fields.at(d.fieldIndex(u"STATE"));
        QCOMPARE(state.type, FieldType::Text);
        QCOMPARE(state.size, 2);
        const FieldDef &price = ItemsOrd::def().fields.at(ItemsOrd::def().fieldIndex(u"PRICE"));
        QCOMPARE(price.size, 13);
        QCOMPARE(price.places, 4);
        const FieldDef &completed =
            Schedule::def().fields.at(Schedule::def().fieldIndex(u"Completed"));
        QCOMPARE(completed.type, FieldType::Signed32);
        // Applied is here a field of Payments, not the file of that name.
        const FieldDef &applied = Payments::def().fields.at(Payments::def().fieldIndex(u"Applied"));
        QCOMPARE(applied.type, FieldType::Unsigned8);
    }

    void aliases_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("base");
        QTest::newRow("CustRef") << u"CustRef"_s << u"CSR"_s << u"Customer"_s;
        QTest::newRow("OrderRef") << u"OrderRef"_s << u"ODR"_s << u"Orders"_s;
        QTest::newRow("IteRef") << u"IteRef"_s << u"ITR"_s << u"ItemsOrd"_s;
    }

    // An alias has its own label and prefix but works on the table of its base, so fields and keys
    // must agree position by position.
    void aliases() {
        QFETCH(QString, alias);
        QFETCH(QString, prefix);
        QFETCH(QString, base);
        const FileDef &a = def(alias);
        const FileDef &b = def(base);
        QCOMPARE(a.prefix, prefix);
        QCOMPARE(a.table, b.label);
        QVERIFY(a.isAlias());
        QVERIFY(!b.isAlias());
        QCOMPARE(a.physicalName, b.physicalName);
        // None of the three bases is Defaults, the one file that files() expects to be encrypted.
        QCOMPARE(a.encrypted, false);
        // The sizes are compared first, here and for the keys, so that the loop can index both
        // lists with the same i.
        QCOMPARE(a.fields.size(), b.fields.size());
        for (int i = 0; i < a.fields.size(); ++i) {
            QCOMPARE(a.fields.at(i).name, b.fields.at(i).name);
            QCOMPARE(a.fields.at(i).type, b.fields.at(i).type);
            QCOMPARE(a.fields.at(i).size, b.fields.at(i).size);
        }
        // The prefix comes from the alias and the field name from the base: for CustRef the result
        // starts with "CSR:", not "CUS:".
        QCOMPARE(a.qualifiedName(1), prefix + u':' + b.fields.at(1).name);
        QCOMPARE(a.keys.size(), b.keys.size());
        for (int i = 0; i < a.keys.size(); ++i) {
            QCOMPARE(a.keys.at(i).name, b.keys.at(i).name);
            QCOMPARE(a.keys.at(i).flags, b.keys.at(i).flags);
            // Each key is spelled out through its own definition, so the alias's field indexes are
            // checked along with the names.
            QCOMPARE(::components(a, a.keys.at(i)), ::components(b, b.keys.at(i)));
        }
    }

    // Checked by the compiler; at run time the slot has nothing left to do. Sharing the type is
    // what lets a record read through the alias be handled as one of the base.
    void aliasBuffersAreTheBaseRecord() {
        static_assert(std::is_same_v<CustRef::Record, CustomerRecord>);
        static_assert(std::is_same_v<OrderRef::Record, OrdersRecord>);
        static_assert(std::is_same_v<IteRef::Record, ItemsOrdRecord>);
    }

    void zipOverlay() {
        const FileDef &d = Customer::def();
        CustomerRecord r;
        // Overlay members have no storage of their own: setting ZipCode is enough for all three to
        // read their slices, at offsets 0, 5 and 6, through the accessors as well as through the
        // definition.
        d.setValue(d.fieldIndex(u"ZipCode"), &r, u"12345-6789"_s);
        QCOMPARE(r.ZIP(), u"12345"_s);
        QCOMPARE(r.DASH(), u"-"_s);
        QCOMPARE(r.ZIP4(), u"6789"_s);
        QCOMPARE(d.value(d.fieldIndex(u"ZIP"), &r).toString(), u"12345"_s);
        QCOMPARE(d.value(d.fieldIndex(u"ZIP4"), &r).toString(), u"6789"_s);

        // Only the first five characters are replaced; the dash and the last four stay.
        r.setZIP(u"98765"_s);
        QCOMPARE(r.ZipCode.str(), u"98765-6789"_s);
        r.setZIP(u"1"_s); // a short value is blank-padded to its five characters
        QCOMPARE(r.ZipCode.str(), u"1    -6789"_s);

        CustomerRecord blank;
        // Writing past the end of an empty value fills the gap: six blanks stand for ZIP and DASH
        // before the four digits.
        blank.setZIP4(u"4321"_s);
        QCOMPARE(blank.ZipCode.str(), u"      4321"_s);

        VendorsRecord v;
        // With five characters there is nothing at offset 6, so ZIP4 reads as empty instead of as
        // blanks.
        v.ZIPCODE = u"54321"_s;
        QCOMPARE(v.ZIP(), u"54321"_s);
        QCOMPARE(v.ZIP4(), QString());
        ManufactRecord m;
        // The gap before the dash is filled with five blanks, but nothing is added after it, so
        // the value ends at offset 5.
        m.setDASH(u"-"_s);
        QCOMPARE(m.ZIPCODE.str(), u"     -"_s);
    }

    // The identifiers the declaration generates name the fields of their own file, overlay
    // members and the fields after them included; an alias's are its own.
    void fieldIdentifiers_data() {
        // The column carries the FieldRef itself, so that a row checks both of its parts: the
        // definition it points to and the index within it.
        QTest::addColumn<FieldRef>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << FieldRef(CUS::Active) << u"Customer"_s << u"Active"_s;
        QTest::newRow("overlay") << FieldRef(CUS::ZIP4) << u"Customer"_s << u"ZIP4"_s;
        QTest::newRow("after overlays") << FieldRef(CUS::PHONE1) << u"Customer"_s << u"PHONE1"_s;
        QTest::newRow("memo last") << FieldRef(CUS::Comments) << u"Customer"_s << u"Comments"_s;
        // CustRef shares its record type with Customer, yet the reference must lead to the
        // definition of CustRef; otherwise access through the alias would address the base file.
        QTest::newRow("alias") << FieldRef(CSR::BillTo) << u"CustRef"_s << u"BillTo"_s;
        QTest::newRow("encrypted file")
            << FieldRef(DEF::SALESTAX2) << u"Defaults"_s << u"SALESTAX2"_s;
        QTest::newRow("reserved block") << FieldRef(CUS::MARKED) << u"Customer"_s << u"MARKED"_s;
    }
    void fieldIdentifiers() {
        QFETCH(FieldRef, field);
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(field.def()->label, label);
        // The index counts overlay members too. Were they left out, PHONE1 in the "after overlays"
        // row would come out as another field.
        QCOMPARE(field.def()->fields.at(field.index).name, name);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
