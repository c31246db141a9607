// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/picture.h"
#include "vtrgl/framework/activebox.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/ui/master/products.h"
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/orderformparts.h"
#include "vtrptd/orders/orderqueues.h"
#include "vtrptd/orders/orderwindows.h"

#include <QApplication>
#include <QLabel>
#include <QShortcut>

using namespace Qt::StringLiterals;
using namespace vtrgl;
using namespace vtrptd::orderforms;

namespace vtrptd {

namespace {

using Outcome = FormButton::Outcome;
using Button = Message::Button;

// The line as the line form edits it: a line of the order file in the thread's buffer.
OrderLineQueueEntry lineOf(const ItemsOrdRecord &record) {
    OrderLineQueueEntry line;
    orderLineFields().toEntry(record, line);
    return line;
}

// What the line form works with while it is open: the product of the line in the Products
// buffer, the class it is priced at and the company's policies.
struct LineForm {
    // Captured when the form opens. The product calls below price with this copy, not with the
    // global.
    QString priceClass = globals().PriceClass.str();
    // Starts as the number the line came in with. startFrom sets it to the line's own number just
    // before takeProductIntoLine, so opening a line does not count as choosing a new product and
    // the price stays.
    QString pricedPartNum;
    // Both files belong to the FileUse in ItemOrdForm, so this object must not outlive it.
    File<Defaults> &defaults;
    File<Products> &products;
    // Initialised from defaults, so it has to be declared after it, and the company defaults must
    // be in the buffer before a LineForm is made.
    QString rounding = defaults.rec().ROUNDPC.str();
    // Null until fields() has built the form. It is also the widget the price shortcuts hang on.
    QLabel *onHand = nullptr;

    // Leaves either the wanted product or an empty record in the buffer, never the one read
    // before. The on-hand text and the price keys rely on that.
    bool readProduct(const QString &partNum) {
        products.clear();
        products.rec().PartNum = partNum;
        if (partNum.isEmpty() || products.get(Products::byPartNum) != Condition::Ok) {
            products.clear();
            return false;
        }
        return true;
    }
    // Prepares the copy of the line before it is written to the ItemsOrd record; the form then
    // shows what this leaves.
    void startFrom(Request request, OrderLineQueueEntry &edited) {
        if (request == Request::Insert) {
            // Scaled by two decimals, 100 is a quantity of 1.00.
            edited.QTY = Decimal::fromScaled(100, 2);
            edited.PARTNUM.clear();
            // Without this, a product read earlier would still show its stock beside the new,
            // empty line.
            products.clear();
        } else if (!edited.PARTNUM.isBlank()) {
            if (readProduct(edited.PARTNUM.str())) {
                // The line carries the product's current cost and flags; the price stays.
                edited.PARTNUM = products.rec().PartNum.str();
                pricedPartNum = edited.PARTNUM.str();
                takeProductIntoLine(edited, products.rec(), priceClass, pricedPartNum);
            } else {
                // The product cannot be read any more. With the number emptied, finalCheck sends
                // the user back to choose another part.
                edited.PARTNUM.clear();
            }
        }
    }
    // Does nothing until the label exists. After products.clear() it shows the cleared record's
    // value.
    void showOnHand() const {
        if (onHand)
            onHand->setText(Tr::tr("On Hand:") + u' ' +
                            Picture::formatNumber(products.rec().OnHand.value(), u"n-12.2"));
    }
    // Accept handler for quantity and price, also called by takeProduct. It redraws only the
    // total, so text being typed in other fields is left alone, and it never refuses the entry.
    static bool total(UpdateForm &form) {
        auto &rec = form.record<ItemsOrd>();
        rec.TOTAL = extendedPrice(rec.QTY, rec.PRICE);
        form.redisplay(ITE::TOTAL);
        return true;
    }
    bool takeProduct(UpdateForm &form);
    void priceKey(int key, std::function<Decimal()> price);
    FieldRef finalCheck(const ItemsOrdRecord &rec);
    void fields(FormFields<ItemsOrd> &f);
};

// Accept handler of the part number: false refuses the entry. It reads the product, applies it to
// a queue entry made from the record, writes that entry back and redraws just the fields that may
// have changed.
bool LineForm::takeProduct(UpdateForm &form) {
    auto &rec = form.record<ItemsOrd>();
    if (rec.PartNum.isBlank())
        return true; // OK refuses it
    // The lookup list is filtered to active products, but the number in the record is checked here
    // whatever way it got there.
    if (!readProduct(rec.PartNum.str()) || products.rec().Active != 1) {
        QApplication::beep();
        // An inactive product has been read successfully by now. It must leave the buffer, or its
        // stock would be shown and the price keys could match it.
        products.clear();
        showOnHand();
        return false;
    }
    // takeProductIntoLine works on a queue entry, not on a file record, hence the way there and
    // back through lineOf and LineQueueToRecord.
    OrderLineQueueEntry taken = lineOf(rec);
    taken.PARTNUM = products.rec().PartNum.str();
    // Remembered so that the price field is redrawn only when the product really changed it.
    const Decimal price = taken.PRICE.value();
    takeProductIntoLine(taken, products.rec(), priceClass, pricedPartNum);
    LineQueueToRecord(taken, rec.OrdNum, rec);
    // Only what the product changed: the other entries may hold text not taken yet.
    for (const FieldRef &field :
         {FieldRef(ITE::PartNum), FieldRef(ITE::DESCRIPTION), FieldRef(ITE::Group),
          FieldRef(ITE::SALESTAXABLE1), FieldRef(ITE::SALESTAXABLE2), FieldRef(ITE::TRACKSERIAL)})
        form.redisplay(field);
    if (taken.PRICE.value() != price)
        form.redisplay(ITE::PRICE);
    total(form);
    showOnHand();
    return true;
}

// Ctrl+1 .. Ctrl+8 only while the product in the buffer is the line's.
void LineForm::priceKey(int key, std::function<Decimal()> price) {
    // The label owns the shortcut and is the context of the connection, so both end with the form.
    // It must exist by now: fields() creates it before the first call.
    QWidget *anchor = onHand;
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(key)), anchor);
    // The keys work from any field of the window; the label itself does not need the focus.
    shortcut->setContext(Qt::WindowShortcut);
    // The price comes as a function because the product may change after the shortcut is made; it
    // is evaluated at the key press. The captured LineForm must stay alive as long as the widgets.
    QObject::connect(shortcut, &QShortcut::activated, anchor, [anchor, price, this] {
        UpdateForm *form = UpdateForm::of(anchor);
        if (!form)
            return;
        auto &rec = form->record<ItemsOrd>();
        // Blank numbers are tested first because two blanks would compare equal, and the key would
        // then write the price of an empty product.
        if (rec.PartNum.isBlank() || products.rec().PartNum.isBlank() ||
            !sameTextIgnoringCase(rec.PartNum.str(), products.rec().PartNum.str()))
            return;
        rec.PRICE = price();
        rec.TOTAL = extendedPrice(rec.QTY, rec.PRICE);
        form->redisplay();
    });
}

// The warnings never refuse the line: No accepts it as it is.
FieldRef LineForm::finalCheck(const ItemsOrdRecord &rec) {
    // Answers the field to go back to, or an empty reference to accept. The price question comes
    // first, then stock, then the missing part number.
    const OrderLineQueueEntry checked = lineOf(rec);
    if (lineHasNoPrice(checked)) {
        QApplication::beep();
        if (asked(Tr::tr("WARNING:  No Price"),
                  Tr::tr("Price for each item is 0.00.  Do you want to change the price?"),
                  Message::Icon::Question, Button::Yes | Button::No, Button::Yes, Button::Yes))
            return ITE::PRICE;
    }
    // The product is read again so that the stock compared is the current one, not that of the
    // moment it was chosen. If the read fails, the stock question is skipped.
    if (readProduct(rec.PartNum.str()) &&
        lineExceedsStock(defaults.rec().LOWINVENTORY.str(), products.rec(), checked) &&
        asked(Tr::tr("WARNING:  Low Inventory"),
              Tr::tr("Not Enough Product on hand to fill this order.  Do you want to change "
                     "qty ordered?"),
              Message::Icon::Question, Button::Yes | Button::No, Button::No, Button::Yes))
        return ITE::QTY;
    // takeProduct lets a blank number pass so the user can leave the field; here it is refused.
    if (rec.PartNum.isBlank())
        return ITE::PartNum;
    return {};
}

void LineForm::fields(FormFields<ItemsOrd> &f) {
    f.lookup(ITE::PartNum, Tr::tr("Part#:"))
        .over(LookupSource::of(PRD::PartNum, Products::byPartNum, ProductBrowse)
                  .filtered(activeRecordsOnly<Products>(PRD::Active)))
        .onAccept([this](UpdateForm &form) { return takeProduct(form); });
    f.display(ITE::DESCRIPTION, Tr::tr("Description:"));
    f.display(ITE::Group, Tr::tr("Group:"));
    f.row([&] {
        f.check(ITE::SALESTAXABLE1, Tr::tr("Sales Taxable 1"));
        f.check(ITE::SALESTAXABLE2, Tr::tr("Sales Taxable 2"));
    });
    f.display(ITE::TRACKSERIAL, Tr::tr("Track Serial:"));
    f.number(ITE::QTY, Tr::tr("Qty:"), u"n-9.2"_s)
        .hint(Tr::tr("Part Quantity Sold"))
        .onAccept(total);
    f.number(ITE::PRICE, Tr::tr("X Price Ea.:"), pricePicture(rounding, false))
        .hint(Tr::tr("Part Price Ea"))
        .onAccept(total);
    f.note(Tr::tr("(Ctrl+1 - Ctrl+6 to set price to price class 1-6)"));
    f.note(Tr::tr("(Ctrl+7 to set price to Cost)"));
    f.note(Tr::tr("(Ctrl+8 to set price to Retail)"));
    // Must come before the priceKey calls below, which use this label as their anchor.
    onHand = &f.note({});
    showOnHand();
    // The digit keys have consecutive codes, so k = 3 gives Ctrl+3. Each function keeps its own
    // copy of k. A class count above 6 would collide with the keys for cost and retail.
    for (int k = 1; k <= priceClassCount; ++k)
        priceKey(Qt::Key_0 + k, [this, k] { return classPriceField(products.rec(), k).value(); });
    priceKey(Qt::Key_7, [this] { return products.rec().COST.value(); });
    priceKey(Qt::Key_8, [this] { return products.rec().MSRP.value(); });
    f.display(ITE::TOTAL, Tr::tr("=  Total:"), moneyPicture);
}

// The callbacks hold a reference to form, so it must outlive the description and the run of the
// form.
FormDescription lineFormDescription(LineForm &form) {
    auto d = FormDescription::of<ItemsOrd>(u"ItemOrdForm"_s);
    // The file returned is the one whose record the form edits; the other two are only opened with
    // it.
    d.useFiles = [](FileUse &f) -> RecordFile & {
        f.use<Defaults>();
        f.use<Products>();
        return f.use<ItemsOrd>();
    };
    d.insertCaption = Tr::tr("Order Item");
    d.changeCaption = d.insertCaption;
    // The form changes only the record buffer. ItemOrdForm carries the result back into the
    // caller's line, and storing it is left to the order.
    d.writesNothing = true;
    d.allowDelete = false;
    d.buttons = {{.text = Tr::tr("F4 - &Notes"),
                  .key = Qt::Key_F4,
                  .action = [](ThreadContext &c) -> QCoro::Task<Outcome> {
                      co_await ItemComments(c);
                      co_return Outcome::Stays;
                  }}};
    d.setFinalCheck([&form](const ItemsOrdRecord &rec) { return form.finalCheck(rec); });
    d.setFields([&form](FormFields<ItemsOrd> &f) { form.fields(f); });
    return d;
}

} // namespace

// Edits one line of an order in memory: the line is copied into the ItemsOrd buffer, the form runs
// on that buffer, and the result is written back to the caller's line only when the form
// completed.
QCoro::Task<> ItemOrdForm(ThreadContext &ctx, OrderLineQueueEntry &line) {
    const Request request = ctx.request();
    FileUse files(ctx);
    File<Defaults> &defaults = files.use<Defaults>();
    File<Products> &products = files.use<Products>();
    File<ItemsOrd> &items = files.use<ItemsOrd>();
    if (!files.ok()) {
        // The caller sees a cancelled form and its line is untouched.
        ctx.setRequest(Request::None);
        ctx.setResponse(Response::Cancelled);
        co_return;
    }
    // The company's rounding and stock policy, whoever called the form.
    static_cast<void>(GETCOMPANYDEFAULTS(ctx, 1));
    // Taken once: a window opened meanwhile cannot change the class this line is priced at.
    LineForm form{.pricedPartNum = line.PARTNUM.str(), .defaults = defaults, .products = products};
    // Work on a copy, so that cancelling leaves the caller's line as it was.
    OrderLineQueueEntry edited = line;
    form.startFrom(request, edited);
    LineQueueToRecord(edited, edited.ORDNUM, items.rec());

    co_await runForm(ctx, lineFormDescription(form));
    if (ctx.response() != Response::Completed)
        co_return;
    OrderLineQueueEntry taken = lineOf(items.rec());
    // These three come from the caller's line, not from the edited record. The position above all
    // must survive, because the order finds the line and its serial numbers by it.
    taken.POSITION = line.POSITION;
    taken.MARK = line.MARK;
    taken.DELETED = line.DELETED;
    line = taken;
}

QCoro::Task<> ItemComments(ThreadContext &ctx) {
    // Built at the first call and shared by later ones.
    static const FormDescription form =
        notesForm(u"ItemComments"_s, Tr::tr("Item Comments"), ITE::Comments);
    co_await editNotes(ctx, form);
}

} // namespace vtrptd
