// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/fieldbinding.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/core/text.h"
#include "vtrgl/core/tr.h"
#include "vtrgl/framework/fieldtext.h"
#include "vtrgl/ui/form/updateform.h"

#include "vtrgl/ui/kit/windowsizes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vtrgl {

namespace {

// The events of a control, seen before the control sees them; dies with the control.
class EventHook : public QObject {
public:
    EventHook(QWidget *control, std::function<bool(QEvent *)> handler)
        : QObject(control)
        , m_handler(std::move(handler)) {
        // The filter runs before the control's own handlers. A handler that returns true swallows
        // the event, false lets it through.
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

// The number of characters a picture shows: the first number in it ("n$-13.2" -> 13).
int pictureWidth(const QString &picture, int fallback) {
    // The number of a date or time picture names its form, not its width.
    switch (Picture::kindOf(picture)) {
    case Picture::Kind::Date:
        return 12;
    case Picture::Kind::Time:
        return 10;
    default:
        break;
    }
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    // The search starts after the picture's first character. The result is at least 4, so "n3"
    // gives 4, and a picture without digits gives the fallback.
    const auto m = digits.match(picture.mid(1));
    return m.hasMatch() ? qMax(m.captured().toInt(), 4) : fallback;
}

// Entries show numbers without the blanks that fill a picture's width.
QString formatted(const FileDef &def, int field, const void *record, const QString &picture) {
    return fieldText(def, field, record, picture).trimmed();
}

// A leaf of a calendar, drawn: the platform's styles have no such icon.
QIcon calendarIcon(const QPalette &palette) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor ink = palette.color(QPalette::Text);
    p.setPen(ink);
    // With a one-pixel pen drawRect covers one pixel more than the given size, x 1 to 14, so the
    // 14 wide bar below ends flush with the frame.
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 3, ink);
    // Two rows (y 7 and 11) of three day marks (x 3, 7 and 11).
    for (int y = 7; y <= 11; y += 4)
        for (int x = 3; x <= 11; x += 4)
            p.fillRect(x, y, 2, 2, ink);
    return QIcon(pixmap);
}

} // namespace

void setControlHint(QWidget *control, const QString &text) {
    control->setToolTip(text);
    control->setStatusTip(text);
}

FieldBinding::FieldBinding(const FileDef &def, int field, const QString &prompt)
    : m_def(def)
    , m_field(field)
    , m_prompt(prompt) {}

FieldBinding::~FieldBinding() = default;

int FieldBinding::widthInCharacters() const {
    // A field of 2 characters still gets 4, and one of 200 gets 40.
    return qBound(4, m_def.fields.at(m_field).size, 40);
}

void FieldBinding::select() {
    // An entry whose control() is a box around the real editor has to override this, as
    // LookupEntry does.
    control()->setFocus(Qt::OtherFocusReason);
}

bool FieldBinding::isActive() const {
    // isHidden() and not isVisible(): a control on a tab page that is not in front is invisible
    // but not hidden, and it still counts as active.
    return !control()->isHidden() && control()->isEnabled();
}

void FieldBinding::copyField(void *to, const void *from) const {
    // Goes through the field's value, so both pointers must be records of this file; the other
    // fields of the target stay as they are.
    m_def.setValue(m_field, to, m_def.value(m_field, from));
}

bool FieldBinding::isBlank(const void *record) const {
    const QVariant v = m_def.value(m_field, record);
    if (m_def.fields.at(m_field).isText())
        return v.toString().trimmed().isEmpty();
    // Zero counts as blank for a field that is not text. A null value does not, so it is told
    // apart from a stored 0.
    return !v.isNull() && v.toLongLong() == 0;
}

// --- TextEntry --------------------------------------------------------------------------

TextEntry::TextEntry(const FileDef &def, int field, const QString &prompt)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit) {
    m_edit->setMaxLength(def.fields.at(field).size);
    // textEdited comes from the user's typing and not from setText(), so neither the rewrite below
    // nor display() runs this again.
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString &text) {
        if (!m_upper || text == text.toUpper())
            return;
        // setText() moves the cursor to the end. Typing b between A and C gives "AbC" with the
        // cursor at 2, and it has to be at 2 again after the change to "ABC".
        const int cursor = m_edit->cursorPosition();
        m_edit->setText(text.toUpper());
        m_edit->setCursorPosition(cursor);
    });
}

TextEntry &TextEntry::upper(bool on) {
    // Affects later typing and take(); text already on show is not rewritten.
    m_upper = on;
    return *this;
}

QWidget *TextEntry::control() const {
    return m_edit;
}

int TextEntry::widthInCharacters() const {
    return qBound(4, m_def.fields.at(m_field).size + 1, 40);
}

void TextEntry::display(const void *record) {
    m_edit->setText(m_def.value(m_field, record).toString());
}

bool TextEntry::take(void *record) {
    const QString text = m_edit->text();
    // Converted again here because text that display() put in and nobody edited has not passed
    // through the typing handler.
    m_def.setValue(m_field, record, m_upper ? text.toUpper() : text);
    return true;
}

void TextEntry::watchAccepted(std::function<void()> accepted) {
    // Qt emits this on Return and when the focus leaves, so the callback can run although the text
    // did not change.
    QObject::connect(m_edit, &QLineEdit::editingFinished, m_edit, std::move(accepted));
}

// --- PictureEntry -----------------------------------------------------------------------

PictureEntry::PictureEntry(const FileDef &def, int field, const QString &prompt,
                           const QString &picture)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit)
    , m_picture(picture) {
    // A picture that is neither a date nor a time is treated as a number, which also decides the
    // alignment below and the parser in take().
    const Picture::Kind kind = Picture::kindOf(picture);
    m_kind = kind == Picture::Kind::Date   ? Kind::Date
             : kind == Picture::Kind::Time ? Kind::Time
                                           : Kind::Number;
    if (m_kind == Kind::Number)
        m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *PictureEntry::control() const {
    return m_edit;
}

int PictureEntry::widthInCharacters() const {
    switch (m_kind) {
    case Kind::Date:
        return 12;
    case Kind::Time:
        return 10;
    default:
        // One more than the picture's own width: "n$-13.2" gives 14.
        return pictureWidth(m_picture, 12) + 1;
    }
}

void PictureEntry::display(const void *record) {
    // Remembered for take(), which compares the typed text with it to recognize an untouched
    // entry.
    m_shownText = formatted(m_def, m_field, record, m_picture);
    m_edit->setText(m_shownText);
}

bool PictureEntry::take(void *record) {
    const FieldDef &f = m_def.fields.at(m_field);
    const QString typed = m_edit->text();
    // A picture may show fewer places than the field holds: text left as shown keeps the
    // stored value, so accepting an untouched entry never rounds it.
    if (typed == m_shownText)
        return true;
    if (m_kind == Kind::Date || m_kind == Kind::Time) {
        const qint32 value = m_kind == Kind::Date ? Picture::parseDate(typed, m_picture)
                                                  : Picture::parseTime(typed, m_picture);
        // The parsers give a negative value for text they cannot read. Refusing here leaves the
        // record unchanged.
        if (value < 0)
            return false;
        m_def.setValue(m_field, record, value);
        return true;
    }
    // Types other than Decimal have no places, so the scaled value checked and stored below is the
    // whole number itself.
    const int places = f.type == FieldType::Decimal ? f.places : 0;
    const Decimal value = Picture::parseNumber(typed, m_picture, places);
    if (!value.isValid())
        return false;
    switch (f.type) {
    case FieldType::Decimal:
        // The digits before the point must fit what the places leave: with a size of 7 and 2
        // places that is 5, so 12345.67 passes and 123456 is refused.
        if (value.integerDigits() > f.size - f.places)
            return false;
        break;
    case FieldType::Unsigned8:
        if (value.scaled() < 0 || value.scaled() > 255)
            return false;
        break;
    // The remaining types share the range of Long. The check comes before the store, so a larger
    // number is refused and not cut.
    default:
        if (value.scaled() < std::numeric_limits<Long>::min() ||
            value.scaled() > std::numeric_limits<Long>::max())
            return false;
        break;
    }
    // Reached after the checks for the field's type, so a refused entry has not touched the
    // record.
    m_def.setValue(m_field, record, value.scaled());
    return true;
}

void PictureEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_edit, &QLineEdit::editingFinished, m_edit, std::move(accepted));
}

PictureEntry &PictureEntry::calendar(const QString &title) {
    m_calendarTitle = title;
    // A repeated call changes the title and adds no second icon. An entry that is not a date keeps
    // the title but gets no button.
    if (m_calendarAction || m_kind != Kind::Date)
        return *this;
    m_calendarAction = new QAction(calendarIcon(m_edit->palette()), Tr::tr("Calendar"), m_edit);
    m_calendarAction->setObjectName(QStringLiteral("calendar"));
    m_calendarAction->setToolTip(Tr::tr("Calendar (F2)"));
    m_edit->addAction(m_calendarAction, QLineEdit::TrailingPosition);
    QObject::connect(m_calendarAction, &QAction::triggered, m_edit, [this] {
        // Looked up when the icon is pressed, since the entry is built before it stands in a form;
        // outside a form the press does nothing.
        if (auto *form = UpdateForm::of(m_edit))
            form->pickDate(*this);
    });
    return *this;
}

// --- CheckEntry -------------------------------------------------------------------------

CheckEntry::CheckEntry(const FileDef &def, int field, const QString &prompt)
    : Binding(def, field, prompt)
    , m_box(new QCheckBox(prompt)) {}

QWidget *CheckEntry::control() const {
    return m_box;
}

void CheckEntry::display(const void *record) {
    // Any value but 0 shows as checked, and take() then writes 1: a stored 5 comes back as 1.
    m_box->setChecked(m_def.value(m_field, record).toInt() != 0);
}

bool CheckEntry::take(void *record) {
    m_def.setValue(m_field, record, m_box->isChecked() ? 1 : 0);
    return true;
}

void CheckEntry::watchAccepted(std::function<void()> accepted) {
    // clicked comes from the user and not from setChecked(), so showing a record does not count as
    // accepting it.
    QObject::connect(m_box, &QCheckBox::clicked, m_box, std::move(accepted));
}

// --- ChoiceEntry ------------------------------------------------------------------------

ChoiceEntry::ChoiceEntry(const FileDef &def, int field, const QString &prompt,
                         const QList<Item> &items)
    : Binding(def, field, prompt)
    , m_combo(new QComboBox)
    , m_items(items) {
    // Added in the order of m_items: indexOf() and take() use one index for both.
    for (const Item &item : items)
        m_combo->addItem(item.text);
}

QWidget *ChoiceEntry::control() const {
    return m_combo;
}

int ChoiceEntry::widthInCharacters() const {
    int longest = 4;
    for (const Item &item : m_items)
        longest = qMax(longest, int(item.text.size()));
    // Four characters are added for the arrow, so the result lies between 8 and 40.
    return qMin(longest + 4, 40);
}

int ChoiceEntry::indexOf(const QVariant &value) const {
    const bool text = m_def.fields.at(m_field).isText();
    for (int i = 0; i < m_items.size(); ++i) {
        const QVariant &v = m_items.at(i).value;
        // Text matches without regard to case, other types by their whole number. With duplicate
        // values the first item wins.
        if (text ? sameText(v.toString(), value.toString(), Qt::CaseInsensitive)
                 : v.toLongLong() == value.toLongLong())
            return i;
    }
    return -1;
}

void ChoiceEntry::display(const void *record) {
    // A value outside the list gives -1, which leaves the box without a selection.
    m_combo->setCurrentIndex(indexOf(m_def.value(m_field, record)));
}

bool ChoiceEntry::take(void *record) {
    const int i = m_combo->currentIndex();
    // Without a selection the stored value stays, so a record whose value is not in the list
    // survives being shown and saved.
    if (i >= 0)
        m_def.setValue(m_field, record, m_items.at(i).value);
    return true;
}

void ChoiceEntry::watchAccepted(std::function<void()> accepted) {
    // activated is sent for the user's choice, even of the same item, and not for
    // setCurrentIndex() in display().
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [accepted](int) { accepted(); });
}

// --- MemoEntry --------------------------------------------------------------------------

MemoEntry::MemoEntry(const FileDef &def, int field, const QString &prompt, int lines)
    : Binding(def, field, prompt)
    , m_edit(new QPlainTextEdit) {
    // Tab moves on to the next control instead of entering a tab character.
    m_edit->setTabChangesFocus(true);
    const QFontMetrics metrics(m_edit->font());
    m_edit->setFixedHeight(metrics.lineSpacing() * qMax(lines, 1) + 2 * m_edit->frameWidth() + 8);
    // setFixedHeight() set both limits; lifting them lets a layout stretch or shrink the box.
    m_edit->setMinimumHeight(0);
    m_edit->setMaximumHeight(QWIDGETSIZE_MAX);
}

QWidget *MemoEntry::control() const {
    return m_edit;
}

void MemoEntry::display(const void *record) {
    m_edit->setPlainText(m_def.value(m_field, record).toString());
}

bool MemoEntry::take(void *record) {
    m_def.setValue(m_field, record, m_edit->toPlainText());
    return true;
}

void MemoEntry::watchAccepted(std::function<void()> accepted) {
    // Leaving the box accepts it.
    watchEvents(m_edit, [accepted = std::move(accepted)](QEvent *event) {
        // A plain text edit has no editingFinished signal, so losing the focus takes its place.
        if (event->type() == QEvent::FocusOut)
            accepted();
        // The edit must still see the event to handle its own loss of focus.
        return false;
    });
}

// --- FieldDisplay -----------------------------------------------------------------------

FieldDisplay::FieldDisplay(const FileDef &def, int field, const QString &prompt,
                           const QString &picture)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit)
    , m_picture(picture) {
    m_edit->setReadOnly(true);
    // Keeps Tab and clicks from stopping at a field that cannot be edited.
    m_edit->setFocusPolicy(Qt::NoFocus);
    if (Picture::kindOf(picture) == Picture::Kind::Number)
        m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

FieldDisplay::FieldDisplay(const FileDef &def, const QString &prompt, const QString &picture,
                           std::function<Decimal(const void *record)> value)
    : FieldDisplay(def, -1, prompt, picture) {
    m_value = std::move(value);
}

QWidget *FieldDisplay::control() const {
    return m_edit;
}

int FieldDisplay::widthInCharacters() const {
    return m_picture.isEmpty() ? FieldBinding::widthInCharacters() : pictureWidth(m_picture, 12);
}

void FieldDisplay::display(const void *record) {
    // A computed value goes through its function each time the record is shown, so it follows
    // changes in other fields once they are displayed again.
    m_edit->setText(m_value ? Picture::formatNumber(m_value(record), m_picture).trimmed()
                            : formatted(m_def, m_field, record, m_picture));
}

void watchEvents(QWidget *control, std::function<bool(QEvent *)> handler) {
    // Not a leak: the hook makes itself a child of the control. With several hooks on one control,
    // Qt asks the last installed first.
    new EventHook(control, std::move(handler));
}

// --- LookupEntry ------------------------------------------------------------------------

LookupEntry::LookupEntry(const FileDef &def, int field, const QString &prompt)
    : Binding(def, field, prompt)
    , m_box(new QWidget)
    , m_edit(new QLineEdit(m_box))
    , m_button(new QToolButton(m_box)) {
    m_edit->setMaxLength(def.fields.at(field).size);
    m_button->setText(Tr::tr("..."));
    // Pressing the button leaves the focus in the edit, so the half-typed name is not accepted
    // first; choose() gets it as the starting text.
    m_button->setFocusPolicy(Qt::NoFocus);
    // Stays off until onButton() or over() gives it something to do.
    m_button->setEnabled(false);
    auto *layout = new QHBoxLayout(m_box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
}

LookupEntry::~LookupEntry() = default;

LookupEntry &LookupEntry::onButton(std::function<void(UpdateForm &)> action) {
    m_action = std::move(action);
    // An empty action falls back to the lookup's list, if it has one.
    m_button->setEnabled(m_action || (m_lookup && m_lookup->source().list));
    return *this;
}

LookupEntry &LookupEntry::over(const LookupSource &source) {
    // FormBuilder::lookup() sets the context after construction, so this must be called on the
    // entry it returned.
    if (!VTR_CHECK(m_ctx))
        return *this;
    // Installed with the first source and not again. The handler reads m_lookup at each key press
    // and so follows a source that replaces it.
    if (!m_lookup) // the edit owns its arrows
        watchEvents(m_edit, [this](QEvent *event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            // Arrow keys on the number pad carry the keypad modifier; it is masked out so that
            // they step as well.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (!plain || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
                return false;
            if (const auto value = m_lookup->step(m_edit->text(), key->key() == Qt::Key_Down))
                m_edit->setText(*value);
            // The arrow is swallowed even when there is no further value, and the text then stays.
            return true;
        });
    m_lookup = std::make_unique<LookupField>(*m_ctx, source);
    m_button->setEnabled(m_action || source.list);
    return *this;
}

void LookupEntry::pressButton(UpdateForm &form) {
    // The form's own action goes before the lookup's list.
    if (m_action) {
        m_action(form);
        return;
    }
    if (!m_lookup)
        return;
    // The list stays open while this function has long returned, and the form may be gone when the
    // answer comes.
    QPointer<UpdateForm> target(&form);
    QCoro::connect(m_lookup->choose(m_edit->text()), m_button,
                   [this, target](const std::optional<QString> &chosen) {
                       // Without a choice the record and the typed text stay as they were.
                       if (!chosen || !target)
                           return;
                       // The record comes first, because display() and the rule both read it; the
                       // shown rules follow last and see what the rule changed.
                       m_def.setValue(m_field, target->record(), *chosen);
                       display(target->record());
                       if (m_rule)
                           m_rule(*target);
                       target->applyShownRules();
                   });
}

int LookupEntry::widthInCharacters() const {
    // Three characters more than a text entry of the same size and a limit of 44, to make room for
    // the button.
    return qBound(4, m_def.fields.at(m_field).size + 4, 44);
}

void LookupEntry::display(const void *record) {
    m_edit->setText(m_def.value(m_field, record).toString());
}

bool LookupEntry::take(void *record) {
    const QString typed = m_edit->text();
    // Without a lookup the typed text is stored as it is.
    if (!m_lookup) {
        m_def.setValue(m_field, record, typed);
        return true;
    }
    // The completed value is stored, not the typed one, so a partly typed name becomes the full
    // one.
    if (const auto found = m_lookup->complete(typed)) {
        m_def.setValue(m_field, record, *found);
        return true;
    }
    // A name whose record went away is no reason to refuse the rest of the record.
    return sameText(typed, m_def.value(m_field, record).toString());
}

void LookupEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_edit, &QLineEdit::editingFinished, m_edit, std::move(accepted));
}

void LookupEntry::select() {
    // The edit itself, not the box that holds it and the button.
    m_edit->setFocus(Qt::OtherFocusReason);
}

// --- ListPanel --------------------------------------------------------------------------

ListPanel::ListPanel(ThreadContext &ctx, const ListDescription &description)
    : m_files(std::make_unique<FileUse>(ctx))
    , m_widget(new QWidget)
    , m_view(new QTableView(m_widget)) {
    // The file is used through m_files, which the panel keeps for as long as its controller works
    // on it.
    RecordFile &file = description.file(*m_files);
    m_controller = std::make_unique<ListController>(ctx, file, description, false);
    // Must come before the connection to selectionModel() below: setting a model gives the view a
    // new selection model.
    m_view->setModel(&m_controller->model());
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // refresh() asks for as many rows as fit the view, so the model holds one page and a bar over
    // it would not show the place in the file.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->verticalHeader()->hide();
    m_view->setWordWrap(false);
    setColumnWidths(m_view, description.columns);
    // Every column shows as far as the workspace's width allows (the form's and its page's
    // margins taken off); past that the list scrolls.
    int columnsWidth = 2 * m_view->frameWidth();
    for (int i = 0; i < description.columns.size(); ++i)
        columnsWidth += m_view->columnWidth(i);
    m_view->setMinimumWidth(qMin(columnsWidth, windowRoom(m_view).width() - 60));
    // Keeps the controller's highlight and the detail box in step when the user moves through the
    // rows. showHighlight() blocks this signal while it selects.
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, m_widget,
                     [this](const QModelIndex &current) {
                         m_controller->setHighlight(current.row());
                         showDetail();
                     });
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    if (description.updates) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        using B = ListDescription::Button;
        // The order matters: button(), connectTo() and showMenu() count from Request::Insert, and
        // isHidden() turns the same index into a Button.
        const std::pair<B, Request> kinds[] = {{B::Insert, Request::Insert},
                                               {B::Change, Request::Change},
                                               {B::Delete, Request::Delete}};
        for (const auto &[kind, request] : kinds) {
            auto *b = new QPushButton(description.buttonText(kind), m_widget);
            // Otherwise Return in a dialog could press one of these buttons.
            b->setAutoDefault(false);
            // showHighlight() switches them on once it is known what they can act on.
            b->setEnabled(false);
            b->setVisible(!description.isHidden(kind));
            buttons->addWidget(b);
            m_buttons.append(b);
        }
        layout->addLayout(buttons);
    }
}

ListPanel::~ListPanel() {
    // The filter stays with the thread's file instance otherwise: later walks would miss rows.
    m_controller->file().setFilter({});
}

QPushButton *ListPanel::button(Request request) const {
    // Insert is index 0, Change 1 and Delete 2. Other requests, and a list built without updates,
    // give null.
    const int i = int(request) - int(Request::Insert);
    return i >= 0 && i < m_buttons.size() ? m_buttons.at(i) : nullptr;
}

ListPanel &ListPanel::onButton(ButtonHook hook) {
    m_hook = std::move(hook);
    // A hook alone is enough to make the buttons act, so their state is worked out again.
    showHighlight();
    return *this;
}

ListPanel &ListPanel::insertWhen(FieldBinding::Rule rule) {
    m_insertRule = std::move(rule);
    // Before connectTo() there is no form to ask, so a rule keeps Insert disabled until then.
    showHighlight();
    return *this;
}

void ListPanel::connectTo(UpdateForm &form) {
    // To be called once for a panel: the connections, shortcuts and hooks below are added anew by
    // each call.
    m_form = &form;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const auto request = Request(int(Request::Insert) + i);
        QObject::connect(m_buttons.at(i), &QPushButton::clicked, m_widget,
                         [this, request] { act(request); });
    }
    if (!m_buttons.isEmpty()) {
        // Read from the event itself: the view's own signal needs its press to have landed
        // on the same row, which a page read again in between breaks.
        watchEvents(m_view->viewport(), [this](QEvent *event) {
            if (event->type() != QEvent::MouseButtonDblClick)
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A double click below the last row gives -1 and goes on to the view.
            const int row = m_view->indexAt(mouse->position().toPoint()).row();
            if (mouse->button() != Qt::LeftButton || row < 0)
                return false;
            m_view->selectRow(row);
            // Selecting a row that is already current sends no signal, so the highlight is set
            // here as well before the form opens on it.
            m_controller->setHighlight(row);
            act(Request::Change);
            return true;
        });
        // Return is the main key and Enter the one on the number pad; both open the highlighted
        // record.
        const std::pair<QKeyCombination, Request> keys[] = {
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Return), Request::Change},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_Enter), Request::Change},
            {QKeyCombination(Qt::Key_Insert), Request::Insert},
            {QKeyCombination(Qt::Key_Delete), Request::Delete}};
        for (const auto &[key, request] : keys) {
            // Limited to the view having the focus, so Delete and Insert keep their usual meaning
            // in the form's text entries.
            auto *shortcut =
                new QShortcut(QKeySequence(key), m_view, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(shortcut, &QShortcut::activated, m_widget,
                             [this, request] { act(request); });
        }
        m_view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            m_view, &QWidget::customContextMenuRequested, m_widget,
            [this](const QPoint &at) { showMenu(m_view->viewport()->mapToGlobal(at)); });
    }
    // The insert rule can be asked now that the form is known.
    showHighlight();
}

QString ListPanel::menuText() const {
    QStringList items;
    // Disabled items get a "~" in front. With buttons named Insert, Change and Delete, an empty
    // list that allows inserting gives "Insert|~Change|~Delete".
    for (int i = 0; i < m_buttons.size(); ++i)
        if (!isHidden(i))
            items << (m_buttons.at(i)->isEnabled() ? QString() : QStringLiteral("~")) +
                         m_buttons.at(i)->text();
    return items.join(u'|');
}

void ListPanel::showMenu(const QPoint &globalPos) {
    auto *menu = new QMenu(m_view);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (isHidden(i))
            continue;
        QAction *a = menu->addAction(m_buttons.at(i)->text());
        // Copied from the button as the menu opens; act() looks at the button again when an item
        // is chosen.
        a->setEnabled(m_buttons.at(i)->isEnabled());
        const auto request = Request(int(Request::Insert) + i);
        QObject::connect(a, &QAction::triggered, m_widget, [this, request] { act(request); });
    }
    menu->popup(globalPos);
}

void ListPanel::act(Request request) {
    const QPushButton *b = button(request);
    // Clicks, keys, double clicks and menu items all end here. Keys and double clicks do not look
    // at the button's state themselves, and m_busy stops a second call while a form is open.
    if (!m_form || m_busy || !b || !b->isEnabled())
        return;
    // A hook replaces the call of the description's form; it does not add to it.
    if (m_hook)
        m_hook(*m_form, request);
    else if (m_controller->description().form)
        QCoro::connect(callForm(request), m_widget, [] {});
}

QCoro::Task<> ListPanel::callForm(Request request) {
    // The form window owns this panel: while it is disabled nothing can close it.
    QPointer<UpdateForm> form(m_form);
    // Set before the form is disabled: from here on act() and refresh() return early until the
    // called form is done.
    m_busy = true;
    form->setEnabled(false);
    co_await m_controller->callForm(request);
    // If the form went away during the wait, this panel went with it, so no member may be touched
    // any more.
    if (!form)
        co_return;
    form->setEnabled(true);
    m_busy = false;
    // After a failed read the list cannot be relied on, so the form is cancelled instead of going
    // on with it.
    if (m_controller->failed()) {
        form->cancel();
        co_return;
    }
    showHighlight();
    if (m_refreshed)
        m_refreshed(*form);
    // Back to the rows the user works through, not to the button that was pressed.
    m_view->setFocus();
}

void ListPanel::refresh() {
    // A form waiting on another window of its thread reads nothing: that window works on the
    // same record buffers.
    if (m_busy || (m_form && !m_form->isEnabled()))
        return;
    // The page follows the height of the view: 200 pixels with rows of 24 give 8 rows. Both maxima
    // guard a view without height, where the division would otherwise fail or ask for no rows.
    const int rowHeight = qMax(1, m_view->verticalHeader()->defaultSectionSize());
    m_controller->setPageSize(qMax(1, m_view->viewport()->height() / rowHeight));
    // A negative sort order, which names no order, becomes the first one.
    m_controller->display(qMax(0, m_controller->sortOrder()), true);
    if (m_controller->failed() && m_form) {
        // Returns before the hook, which would otherwise work with rows that were not read.
        m_form->cancel();
        return;
    }
    showHighlight();
    if (m_refreshed && m_form)
        m_refreshed(*m_form);
}

bool ListPanel::isHidden(int button) const {
    return m_controller->description().isHidden(ListDescription::Button(button));
}

ListPanel &ListPanel::onRefresh(std::function<void(UpdateForm &form)> hook) {
    // Runs after a successful refresh() and after a called form has closed, in both cases when the
    // highlight is settled. A panel without a form does not run it.
    m_refreshed = std::move(hook);
    return *this;
}

void ListPanel::select() {
    // The list may stand on a page that is not in front; its page is shown first so that the focus
    // lands on something visible.
    if (m_form)
        m_form->showPage(m_view);
    m_view->setFocus();
}

ListPanel &ListPanel::detail(const FieldRef &field, int lines) {
    // The text is read from the buffer of the list's own file, so a field of another file would
    // give a meaningless index.
    if (!VTR_CHECK(field.def() == &m_controller->file().def()))
        return *this;
    m_detailField = field;
    // A second call changes the field but keeps the box with the height of the first.
    if (!m_detail) {
        m_detail = new QPlainTextEdit(m_widget);
        m_detail->setReadOnly(true);
        m_detail->setFixedHeight(m_detail->fontMetrics().lineSpacing() * lines + 12);
        auto *layout = static_cast<QVBoxLayout *>(m_widget->layout());
        // Position 1 is directly below the table and above the row of buttons.
        layout->insertWidget(1, m_detail);
    }
    showDetail();
    return *this;
}

void ListPanel::showDetail() {
    if (!m_detail)
        return;
    // The page holds the shown columns only; the box wants the whole record.
    const bool read = !m_controller->isEmpty() && m_controller->reReadHighlighted();
    const RecordFile &file = m_controller->file();
    m_detail->setPlainText(read ? file.def().value(m_detailField.index, file.buffer()).toString()
                                : QString());
}

void ListPanel::showHighlight() {
    // Selecting the row would report it back as a new highlight and read the detail a second time;
    // showDetail() is called once below instead.
    const QSignalBlocker block(m_view->selectionModel());
    if (m_controller->highlight() >= 0)
        m_view->selectRow(m_controller->highlight());
    else
        m_view->clearSelection();
    showDetail();
    // Change and Delete need a row to act on.
    const bool acts = m_hook || m_controller->description().form;
    // Without a rule inserting is allowed. On an empty list Insert can thus be enabled while
    // Change and Delete are not.
    const bool insert = !m_insertRule || (m_form && m_insertRule(*m_form));
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setEnabled(acts && !isHidden(i) &&
                                    (i == 0 ? insert : !m_controller->isEmpty()));
}

// --- FormBuilder ------------------------------------------------------------------------

// Where the next control goes: lines of prompt and control in a grid, or a row of controls.
struct FormBuilder::Container {
    QGridLayout *grid = nullptr; // lines
    QHBoxLayout *row = nullptr;  // a row
    // The grid around a row, which takes the row's first prompt. Null for a row inside a row,
    // whose prompts stay beside their controls.
    QGridLayout *rowGrid = nullptr;
    // The grid line the row stands on, used with rowGrid.
    int rowLine = -1;
    bool promptPlaced = false; // a row's first prompt stands in the grid's prompt column
};

namespace {

QGridLayout *linesIn(QWidget *box) {
    auto *grid = new QGridLayout(box);
    // Column 0 holds the prompts and keeps their width; the controls in column 1 take what is
    // left.
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

FormBuilder::FormBuilder(UpdateForm &form)
    : m_form(form) {}

FormBuilder::~FormBuilder() = default;

const FileDef &FormBuilder::def() const {
    return *m_form.controller().description().file;
}

void FormBuilder::tab(const QString &title) {
    // A new page closes whatever was open, so the controls that follow go to the page itself.
    m_stack.clear();
    m_stack.push_back({linesIn(m_form.addPage(title)), nullptr, nullptr, -1, false});
}

FormBuilder::Container &FormBuilder::current() {
    // A form that declares controls without a tab gets this page with the first of them.
    if (m_stack.empty())
        tab(Tr::tr("General"));
    return m_stack.back();
}

void FormBuilder::place(QWidget *control, QWidget *label, bool wide, int characters) {
    Container &c = current();
    if (c.row) {
        // The first prompt of a row goes to the grid's prompt column and lines up with the prompts
        // above and below; later ones stand inside the row.
        if (label && !c.promptPlaced && c.rowGrid)
            c.rowGrid->addWidget(label, c.rowLine, 0);
        else if (label)
            c.row->addWidget(label);
        // Set by a control without a prompt too. A prompt that comes after it then stays in front
        // of its own control and does not jump to the start of the line.
        c.promptPlaced = true;
        // Columns and groups side by side start at the same height.
        if (wide)
            c.row->addWidget(control, 1, Qt::AlignTop);
        else // a row shares its width by the characters each control holds
            c.row->addWidget(control, characters);
        return;
    }
    // The next unused line. An empty grid already counts one row, so the first control lands on
    // row 1 and row 0 stays empty.
    const int line = c.grid->rowCount();
    if (wide) {
        // Spans the prompt column as well.
        c.grid->addWidget(control, line, 0, 1, 2);
        return;
    }
    if (label)
        c.grid->addWidget(label, line, 0);
    c.grid->addWidget(control, line, 1);
}

void FormBuilder::nest(Container container, QWidget *box, const Controls &controls) {
    // Placed while the outer container is still on top; after the push it would be put inside
    // itself.
    if (box)
        place(box, nullptr, true);
    m_stack.push_back(container);
    // Taken after the push. If the size differs once the controls are declared, the container is
    // no longer there to remove.
    const auto depth = m_stack.size();
    controls();
    // A tab() inside a group would have emptied the stack; nothing to pop then.
    if (m_stack.size() == depth)
        m_stack.pop_back();
}

void FormBuilder::row(const Controls &controls) {
    Container &c = current();
    auto *row = new QHBoxLayout;
    if (c.row) {
        c.row->addLayout(row);
        // Marked as having its prompt already, so its prompts stay within the inner row.
        nest({nullptr, row, nullptr, -1, true}, nullptr, controls);
        return;
    }
    const int line = c.grid->rowCount();
    c.grid->addLayout(row, line, 1);
    // c.grid is copied into the new container before nest() pushes it. The push may move the
    // stack's elements, so c must not be used after this line.
    nest({nullptr, row, c.grid, line, false}, nullptr, controls);
    row->addStretch(0);
}

void FormBuilder::group(const QString &title, const Controls &controls) {
    auto *box = new QGroupBox(title);
    // Placed as a wide control: across both columns of a grid, or beside its neighbours in a row.
    nest({linesIn(box), nullptr, nullptr, -1, false}, box, controls);
}

void FormBuilder::band(bool above, const Controls &controls) {
    QWidget *box = m_form.addBand(above);
    // The band may have been used before; its grid is then continued and new lines go below the
    // old ones.
    QGridLayout *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid) {
        grid = linesIn(box);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    // The lines declared after the band go where they went before it.
    std::vector<Container> outer = std::exchange(m_stack, {});
    m_stack.push_back({grid, nullptr, nullptr, -1, false});
    controls();
    m_stack = std::move(outer);
}

void FormBuilder::column(const Controls &controls) {
    auto *box = new QWidget;
    QGridLayout *grid = linesIn(box);
    // The inner grid sits in a plain box without a frame, and margins would push its prompts out
    // of line with the rest.
    grid->setContentsMargins(0, 0, 0, 0);
    nest({grid, nullptr, nullptr, -1, false}, box, controls);
}

template <class B> B &FormBuilder::add(std::unique_ptr<B> binding) {
    // Taken before the binding is moved to the form below; the reference stays good because the
    // object itself does not move.
    B &b = *binding;
    QWidget *control = b.control();
    if (b.widthInCharacters() > 0 && b.hasLabel()) {
        // A pictured value by its widest text: digits and month names are wider than the
        // average character.
        control->setMinimumWidth(pictureTextWidth(QFontMetrics(control->font()), b.valuePicture(),
                                                  b.widthInCharacters()) +
                                 12);
    }
    QLabel *label = nullptr;
    if (b.hasLabel() && !b.prompt().isEmpty()) {
        label = new QLabel(b.prompt());
        // A mnemonic in the prompt moves the focus to the control.
        label->setBuddy(control);
        b.setLabel(label);
    }
    // The share of a row's width. A binding without a label asks for none and keeps its natural
    // width.
    const int characters = b.hasLabel() ? b.widthInCharacters() : 0;
    // The form owns the binding from here on, and the caller gets a reference for further
    // settings.
    m_form.addBinding(std::move(binding));
    place(control, label, false, characters);
    return b;
}

TextEntry &FormBuilder::text(int field, const QString &prompt) {
    return add(std::make_unique<TextEntry>(def(), field, prompt));
}

PictureEntry &FormBuilder::number(int field, const QString &prompt, const QString &picture) {
    return add(std::make_unique<PictureEntry>(def(), field, prompt, picture));
}

PictureEntry &FormBuilder::date(int field, const QString &prompt, const QString &picture) {
    // The same class as number(): the picture decides how the entry behaves, not which of the two
    // methods was called.
    return add(std::make_unique<PictureEntry>(def(), field, prompt, picture));
}

CheckEntry &FormBuilder::check(int field, const QString &prompt) {
    return add(std::make_unique<CheckEntry>(def(), field, prompt));
}

ChoiceEntry &FormBuilder::choice(int field, const QString &prompt,
                                 const QList<ChoiceEntry::Item> &items) {
    return add(std::make_unique<ChoiceEntry>(def(), field, prompt, items));
}

MemoEntry &FormBuilder::memo(int field, const QString &prompt, int lines) {
    return add(std::make_unique<MemoEntry>(def(), field, prompt, lines));
}

FieldDisplay &FormBuilder::display(int field, const QString &prompt, const QString &picture) {
    return add(std::make_unique<FieldDisplay>(def(), field, prompt, picture));
}

FieldDisplay &FormBuilder::computed(const QString &prompt, const QString &picture,
                                    std::function<Decimal(const void *record)> value) {
    // Has no field, so the function and the picture have to supply all that is shown.
    return add(std::make_unique<FieldDisplay>(def(), prompt, picture, std::move(value)));
}

QPushButton *FormBuilder::button(const QString &text, std::function<void(UpdateForm &)> action) {
    auto *button = new QPushButton(text);
    // Return in an entry must not press this button.
    button->setAutoDefault(false);
    UpdateForm *form = &m_form;
    QObject::connect(button, &QPushButton::clicked, button, [form, action = std::move(action)] {
        if (action)
            action(*form);
    });
    // The share is the width of the text in average characters, comparable with the entries'
    // shares. The lower limit of 1 prevents a division by zero.
    place(button, nullptr, false,
          QFontMetrics(button->font()).horizontalAdvance(text) /
              qMax(1, QFontMetrics(button->font()).averageCharWidth()));
    return button;
}

LookupEntry &FormBuilder::lookup(int field, const QString &prompt) {
    LookupEntry &entry = add(std::make_unique<LookupEntry>(def(), field, prompt));
    // Set right after construction, because over() refuses to work without it.
    entry.m_ctx = &m_form.context();
    UpdateForm *form = &m_form;
    QObject::connect(entry.button(), &QToolButton::clicked, entry.button(),
                     [&entry, form] { entry.pressButton(*form); });
    return entry;
}

// The choice is written straight into value, so the caller's string must live as long as the box.
QGroupBox &FormBuilder::option(const QString &title, const QStringList &choices, QString &value,
                               std::function<void(UpdateForm &)> changed) {
    auto *box = new QGroupBox(title);
    auto *line = new QHBoxLayout(box);
    UpdateForm *form = &m_form;
    for (const QString &choice : choices) {
        auto *radio = new QRadioButton(choice, box);
        // Set before the connection, so the initial choice does not call changed. If no choice
        // equals value, none is marked.
        radio->setChecked(choice == value);
        QObject::connect(radio, &QRadioButton::toggled, radio,
                         [form, &value, choice, changed](bool on) {
                             // A change of choice toggles two buttons, one off and one on; the one
                             // going on does the work.
                             if (!on || value == choice)
                                 return;
                             value = choice;
                             if (changed)
                                 changed(*form);
                         });
        line->addWidget(radio);
    }
    line->addStretch(1);
    place(box, nullptr, true);
    return *box;
}

QLabel &FormBuilder::note(const QString &text, const QString &prompt) {
    auto *label = new QLabel(text);
    // Without a prompt the text takes the whole line; with one it stands in the control column
    // like an entry.
    if (prompt.isEmpty())
        place(label, nullptr, true);
    else
        place(label, new QLabel(prompt), false);
    return *label;
}

QTableView &FormBuilder::table(QAbstractItemModel &model) {
    auto *view = new QTableView;
    // The view does not take the model over, so the caller must keep it alive as long as the view.
    view->setModel(&model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    place(view, nullptr, true);
    return *view;
}

ListPanel &FormBuilder::list(const ListDescription &description) {
    // The panel belongs to the form; here its widget is just given a place.
    ListPanel &panel = m_form.addPanel(description);
    place(panel.widget(), nullptr, true);
    return panel;
}

} // namespace vtrgl
