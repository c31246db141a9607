// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/framework/fieldmap.h"
#include "vtrgl/framework/rowsmodel.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace vtrgl;
using namespace vtrgl::test;
using Button = Message::Button;

namespace {

using Line = OrderLineQueueEntry;

// Lines in memory whose row form answers with `typed` (nullopt: cancelled).
struct Lines {
    // The model works on this very list: inserted rows show up here, and changes made here show in
    // the model after refresh().
    QList<Line> rows;
    std::optional<Line> typed;
    // Each request the form received, in order, including those answered with a cancel.
    QList<Request> asked;
    // Must stay the last member, because members are initialised in order and this one is built
    // from the list above.
    RowsModelOf<Line> model{description(), rows};

    RowsDescription<Line> description() {
        RowsDescription<Line> d;
        // Each column has a heading, the member it shows, its width and, where given, a picture
        // that formats the value.
        d.columns = {{"Part#", &Line::PARTNUM, 20},
                     {"Qty", &Line::QTY, 9, "n-9.2"},
                     {"Price", &Line::PRICE, 13, "n$-13.4"},
                     {"Line", &Line::ITENUM, 6}};
        // The lambda keeps this, so a Lines object must stay where it is for as long as a model
        // uses its description.
        d.form = [this](ThreadContext &, Request request, Line &line) -> QCoro::Task<Response> {
            asked.append(request);
            // Returns before the line is touched, so a cancelled form hands back nothing new.
            if (!typed)
                co_return Response::Cancelled;
            line = *typed;
            co_return Response::Completed;
        };
        d.deleteQuestion = {"Delete Line", "Delete it?"};
        return d;
    }
    // The quantity is given in hundredths, so 150 stands for 1.50. The price is always 12.3456 and
    // the line number 7.
    static Line line(const QString &part, qint64 qtyScaled) {
        Line l;
        l.PARTNUM = part;
        l.QTY = Decimal::fromScaled(qtyScaled, 2);
        l.PRICE = Decimal::fromScaled(123456, 4);
        l.ITENUM = 7;
        return l;
    }
};

} // namespace

class TstRowsModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsByMember();
    void rowsEdited();
    void buttonsFollowTheHighlight();
    void lineFieldsMapBothWays();
};

void TstRowsModel::columnsByMember() {
    Lines lines;
    lines.rows = {Lines::line("W-1", 150), Lines::line("G-2", -25)};
    // The tester checks the model's own consistency from here on. The rows are filled in first,
    // because writing to the list directly tells the model nothing.
    QAbstractItemModelTester tester(&lines.model);
    RowsModel &m = lines.model;
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Qty");
    QCOMPARE(m.index(0, 0).data().toString(), "W-1");
    QCOMPARE(m.index(0, 1).data().toString(), "1.50");
    // A value between -1 and 0 keeps both its sign and its leading zero.
    QCOMPARE(m.index(1, 1).data().toString(), "-0.25");
    QCOMPARE(m.index(0, 2).data().toString(), "$12.3456");
    QCOMPARE(m.index(0, 3).data().toString(), "7");
    QCOMPARE(m.columnWidth(2), 13);
}

void TstRowsModel::rowsEdited() {
    TempData data;
    ThreadContext ctx(data.db());
    ScriptedAnswerer answers;
    Lines lines;
    RowsModel &m = lines.model;
    QList<int> shown;
    connect(&m, &RowsModel::highlightRequested, this, [&](int row) { shown.append(row); });

    lines.typed = Lines::line("A", 100);
    // insertRow() returns a task, and waitFor() runs it to its end before the next line.
    QCoro::waitFor(m.insertRow(ctx));
    lines.typed = Lines::line("B", 200);
    QCoro::waitFor(m.insertRow(ctx));
    QCOMPARE(lines.rows.size(), 2);
    // Each insert asks for its new row to be highlighted: row 0 first, then row 1.
    QCOMPARE(shown, (QList<int>{0, 1}));
    QCOMPARE(m.highlighted(), 1);

    // Cancelled forms change nothing and keep the highlight.
    lines.typed.reset();
    QCoro::waitFor(m.insertRow(ctx));
    QCoro::waitFor(m.changeRow(ctx));
    QCOMPARE(lines.rows.size(), 2);
    QCOMPARE(lines.rows.at(1).PARTNUM.str(), "B");
    QCOMPARE(m.highlighted(), 1);

    m.highlight(0);
    lines.typed = Lines::line("C", 300);
    QCoro::waitFor(m.changeRow(ctx));
    QCOMPARE(lines.rows.at(0).PARTNUM.str(), "C");
    // The form is asked before it can be cancelled, so the third Insert and the first Change are
    // the two cancelled calls.
    QCOMPARE(lines.asked, (QList<Request>{Request::Insert, Request::Insert, Request::Insert,
                                          Request::Change, Request::Change}));

    // Delete asks first; Cancel keeps the row, Ok removes it and highlights the one before.
    m.highlight(1);
    // Answers are used up in the order they are queued: the first deleteRow() gets Cancel and the
    // second gets Ok.
    answers.answer(Button::Cancel, "Delete Line").answer(Button::Ok, "Delete Line");
    m.deleteRow();
    QCOMPARE(lines.rows.size(), 2);
    m.deleteRow();
    QCOMPARE(lines.rows.size(), 1);
    QCOMPARE(m.highlighted(), 0);
    QCOMPARE(answers.messages().size(), 2);
}

void TstRowsModel::buttonsFollowTheHighlight() {
    Lines lines;
    bool mayInsert = false;
    bool mayWork = true;
    RowsDescription<Line> d = lines.description();
    // Both conditions read the local flags by reference, so a changed flag shows in isEnabled()
    // without a new model.
    d.insertAllowed = [&] { return mayInsert; };
    d.workAllowed = [&] { return mayWork; };
    d.extraButtons = {
        {.text = "F7 - Serials",
         .key = Qt::Key_F7,
         .action = [](ThreadContext &, const Line &) -> QCoro::Task<> { co_return; }}};
    RowsModelOf<Line> m(d, lines.rows);
    // A button already in the list shifts the model's four to positions 1 to 4. formButton() turns
    // the model's own button number into the position in the form.
    QList<FormButton> buttons{{.text = "Before"}};
    m.addButtons(buttons);
    QCOMPARE(buttons.size(), 5);
    QCOMPARE(buttons.at(m.formButton(RowsModel::Insert)).key, int(Qt::Key_Insert));
    QCOMPARE(buttons.at(m.formButton(RowsModel::Delete)).key, int(Qt::Key_Delete));
    QCOMPARE(buttons.at(m.formButton(RowsModel::FirstExtra)).text, "F7 - Serials");

    const auto enabled = [&m] {
        QList<bool> out;
        for (int b = 0; b < m.buttonCount(); ++b)
            out.append(m.isEnabled(b));
        return out;
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false}));
    mayInsert = true;
    lines.rows = {Lines::line("A", 100)};
    m.refresh();
    // Insert needs no row, but the other three stay off until one is highlighted, even though the
    // list now has a row.
    QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
    m.highlight(0);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    mayWork = false;
    // workAllowed turns off change, delete and the extra button but leaves Insert alone. No
    // refresh() is needed for this.
    QCOMPARE(enabled(), (QList<bool>{true, false, false, false}));
    // A row that is gone is no longer highlighted.
    mayWork = true;
    lines.rows.clear();
    // The highlight is checked against the list on refresh, and -1 means that no row is
    // highlighted.
    m.refresh();
    QCOMPARE(m.highlighted(), -1);
}

void TstRowsModel::lineFieldsMapBothWays() {
    using E = OrderLineQueueEntry;
    // Each pair joins a member of the entry with a field of the record, and the same map copies in
    // both directions.
    const FieldMap<E, ItemsOrd> map{{&E::PARTNUM, ITE::PartNum},
                                    {&E::QTY, ITE::QTY},
                                    {&E::ITENUM, ITE::IteNum},
                                    {&E::COMMENTS, ITE::Comments}};
    ItemsOrdRecord record;
    record.PartNum = "W-1";
    record.QTY = Decimal::fromScaled(-1250, 2);
    record.IteNum = 42;
    record.Comments = QString(1200, u'x');
    record.FLAG1 = 9;
    E entry;
    // POSITION has no pair in the map, so toEntry() must leave this 3 as it is.
    entry.POSITION = 3;
    map.toEntry(record, entry);
    QCOMPARE(entry.PARTNUM.str(), "W-1");
    QCOMPARE(entry.QTY.value(), Decimal::fromScaled(-1250, 2));
    QCOMPARE(entry.ITENUM, 42);
    QCOMPARE(entry.COMMENTS.str().size(), 1000); // the entry's text cuts the memo
    QCOMPARE(entry.POSITION, 3);

    ItemsOrdRecord back;
    // Differs from the 9 in the first record, so the later check shows that toRecord() neither
    // copies nor clears a field outside the map.
    back.FLAG1 = 5;
    map.toRecord(entry, back);
    QCOMPARE(back.PartNum.str(), "W-1");
    QCOMPARE(back.QTY.value(), record.QTY.value());
    QCOMPARE(back.IteNum, 42);
    QCOMPARE(back.FLAG1, 5); // not in the map
    // maps() is asked by the index of the record's field, not by the entry's member.
    QVERIFY(map.maps(ITE::QTY.index));
    QVERIFY(!map.maps(ITE::FLAG1.index));
}

// No window is opened here, since the scripted answers stand in for message boxes, so an
// application without a GUI is enough.
QTEST_GUILESS_MAIN(TstRowsModel)
#include "tst_rowsmodel.moc"
