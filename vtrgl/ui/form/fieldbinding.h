// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listcontroller.h"
#include "vtrgl/framework/lookupfield.h"
#include "vtrgl/store/schema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QAction;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

// The controls of an update form bound to fields of its record. The record buffer is the
// truth: display() shows a field, take() puts the control's input into it when the control is
// accepted (on leaving it, and again in the accept-all pass of OK).

namespace vtrgl {

class UpdateForm;

class VTRGL_EXPORT FieldBinding {
public:
    // Runs after the control's input is in the record (a phone format, a composed name);
    // false refuses it: the control is selected again and the accept-all pass stops there.
    using Rule = std::function<bool(UpdateForm &form)>;
    // What a double click on the control does, once its input is in the record.
    using Action = std::function<void(UpdateForm &form)>;

    FieldBinding(const FileDef &def, int field, const QString &prompt);
    virtual ~FieldBinding();
    FieldBinding(const FieldBinding &) = delete;
    FieldBinding &operator=(const FieldBinding &) = delete;

    const FileDef &def() const { return m_def; }
    int field() const { return m_field; }
    const QString &prompt() const { return m_prompt; }
    bool isRequired() const { return m_required; }
    // Whether a blank entry stops the accept-all pass with the record as it is now.
    bool isRequiredIn(UpdateForm &form) const {
        return m_required || (m_requiredRule && m_requiredRule(form));
    }
    const Action &doubleClickAction() const { return m_doubleClick; }
    const Rule &rule() const { return m_rule; }
    // Whether the control (and its prompt) shows now; null: always. Checked at every redisplay
    // and after every accepted control; a hidden entry is left out of the accept-all pass.
    const Rule &shownRule() const { return m_shown; }
    // Whether the control (and its prompt) can be used now; null: always. Checked as the shown
    // rule is; a disabled entry is left out of the accept-all pass.
    const Rule &enabledRule() const { return m_enabled; }
    QWidget *label() const { return m_label; }
    void setLabel(QWidget *label) { m_label = label; }

    virtual QWidget *control() const = 0;
    // Entries take input, are checked by the accept-all pass and answer the Ditto key.
    virtual bool isEntry() const { return true; }
    // A check box carries its prompt itself; other controls get a label beside them.
    virtual bool hasLabel() const { return true; }
    // Width in characters the control wants.
    virtual int widthInCharacters() const;
    // The picture the value is shown with; empty for none.
    virtual QString valuePicture() const { return {}; }
    virtual void display(const void *record) = 0;
    // False when the control cannot take its input (not a number, not a date): nothing is
    // stored and the control is refused.
    virtual bool take(void *record) = 0;
    // Calls `accepted` whenever the user accepts the control by itself.
    virtual void watchAccepted(std::function<void()> accepted) = 0;
    // Selects the control for typing.
    virtual void select();
    // Whether the control is one the user can type into now (shown and enabled).
    bool isActive() const;

    // The Ditto key: the field's value in `from` goes into `to`.
    void copyField(void *to, const void *from) const;
    bool isBlank(const void *record) const;
    // What a key pressed in the control does (F2 opens a calendar); null when nothing.
    using KeyAction = std::function<void(UpdateForm &form)>;
    KeyAction keyAction(int key) const {
        for (const auto &[k, action] : m_keyActions)
            if (k == key)
                return action;
        return {};
    }

protected:
    const FileDef &m_def;
    int m_field;
    QString m_prompt;
    bool m_required = false;
    Rule m_rule;
    Rule m_shown;
    Rule m_enabled;
    Rule m_requiredRule;
    Action m_doubleClick;
    QWidget *m_label = nullptr;
    QList<std::pair<int, KeyAction>> m_keyActions;
};

// The chained setters of every binding kind.
template <class Self> class Binding : public FieldBinding {
public:
    using FieldBinding::FieldBinding;
    // A blank required entry stops the accept-all pass.
    Self &required(bool on = true) {
        m_required = on;
        return self();
    }
    // Required only while the rule holds (a last name while the record is no company).
    Self &requiredWhen(Rule rule) {
        m_requiredRule = std::move(rule);
        return self();
    }
    Self &onDoubleClick(Action action) {
        m_doubleClick = std::move(action);
        return self();
    }
    Self &hint(const QString &text);
    Self &onAccept(Rule rule) {
        m_rule = std::move(rule);
        return self();
    }
    // A key (Qt::Key) pressed in the control runs the action instead of reaching it.
    Self &onKey(int key, KeyAction action) {
        m_keyActions.append({key, std::move(action)});
        return self();
    }
    // Shows the control only while the rule holds (a box that is checked, a name not blank).
    Self &shownWhen(Rule rule) {
        m_shown = std::move(rule);
        return self();
    }
    // Enables the control only while the rule holds (a check number for a payment by check).
    Self &enabledWhen(Rule rule) {
        m_enabled = std::move(rule);
        return self();
    }

private:
    Self &self() { return static_cast<Self &>(*this); }
};

// STRING(N) entry: at most N characters.
class VTRGL_EXPORT TextEntry : public Binding<TextEntry> {
public:
    TextEntry(const FileDef &def, int field, const QString &prompt);
    // Letters are turned to upper case as they are typed.
    TextEntry &upper(bool on = true);
    QLineEdit *lineEdit() const { return m_edit; }

    QWidget *control() const override;
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    QLineEdit *m_edit;
    bool m_upper = false;
};

// An entry with a display picture: numbers ("n-13.2") on DECIMAL, LONG or BYTE fields, dates
// ("d2") and times ("t3") on LONG fields.
class VTRGL_EXPORT PictureEntry : public Binding<PictureEntry> {
public:
    PictureEntry(const FileDef &def, int field, const QString &prompt, const QString &picture);
    QLineEdit *lineEdit() const { return m_edit; }
    const QString &picture() const { return m_picture; }
    QString valuePicture() const override { return m_picture; }
    // A date entry with the calendar: F2 in the entry, or its button, opens DATESELECT under
    // `title` on the entry's date and stores the date it returns.
    PictureEntry &calendar(const QString &title);
    const QString &calendarTitle() const { return m_calendarTitle; }
    QAction *calendarAction() const { return m_calendarAction; }

    QWidget *control() const override;
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    enum class Kind { Number, Date, Time };
    QLineEdit *m_edit;
    QString m_picture;
    QString m_shownText; // the text display() put there
    Kind m_kind = Kind::Number;
    QString m_calendarTitle;
    QAction *m_calendarAction = nullptr;
};

// A check box on a BYTE or LONG flag: checked 1, clear 0.
class VTRGL_EXPORT CheckEntry : public Binding<CheckEntry> {
public:
    CheckEntry(const FileDef &def, int field, const QString &prompt);
    QCheckBox *checkBox() const { return m_box; }

    QWidget *control() const override;
    bool hasLabel() const override { return false; }
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    QCheckBox *m_box;
};

// A drop list of fixed values; a value the list lacks shows no choice and is kept.
class VTRGL_EXPORT ChoiceEntry : public Binding<ChoiceEntry> {
public:
    struct Item {
        QString text;
        QVariant value; // as the field travels: QString or int
    };
    ChoiceEntry(const FileDef &def, int field, const QString &prompt, const QList<Item> &items);
    QComboBox *comboBox() const { return m_combo; }

    QWidget *control() const override;
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    int indexOf(const QVariant &value) const;
    QComboBox *m_combo;
    QList<Item> m_items;
};

// A memo or long text in a multi-line box.
class VTRGL_EXPORT MemoEntry : public Binding<MemoEntry> {
public:
    MemoEntry(const FileDef &def, int field, const QString &prompt, int lines);
    QPlainTextEdit *textEdit() const { return m_edit; }

    QWidget *control() const override;
    int widthInCharacters() const override { return 50; }
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    QPlainTextEdit *m_edit;
};

// A field shown and never typed into; with a picture for numbers, dates and times. Or a number
// the form works out rather than a field of its record (a price suggested beside the stored
// one): it reads `value` at every redisplay and shows it by its number picture.
class VTRGL_EXPORT FieldDisplay : public Binding<FieldDisplay> {
public:
    FieldDisplay(const FileDef &def, int field, const QString &prompt, const QString &picture);
    FieldDisplay(const FileDef &def, const QString &prompt, const QString &picture,
                 std::function<Decimal(const void *record)> value);
    QLineEdit *lineEdit() const { return m_edit; }
    const QString &picture() const { return m_picture; }
    QString valuePicture() const override { return m_picture; }
    bool isComputed() const { return bool(m_value); }

    QWidget *control() const override;
    bool isEntry() const override { return false; }
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *) override { return true; }
    void watchAccepted(std::function<void()>) override {}

private:
    QLineEdit *m_edit;
    QString m_picture;
    std::function<Decimal(const void *record)> m_value;
};

// A text entry that names a record of another file, with its "..." button.
//   f.lookup(CUS::BillTo, tr("Bill To:"))
//       .over(LookupSource::of(CSR::Name, CustRef::byName, CustRefBrowse));
// over(): accepting the entry completes it to the stored value it begins ("acme" -> "Acme
// Tools") and refuses a value no qualifying record begins with (a value the record already
// held is kept, even when its record is gone); a blank entry passes. Up and down arrows step
// to the next or previous qualifying value. The button opens the source's list in select mode
// and takes the chosen value as if typed and accepted. The looked-up record is left in the
// lookup file's buffer on the form's thread.
// onButton(): the button runs that action instead of the list.
class VTRGL_EXPORT LookupEntry : public Binding<LookupEntry> {
public:
    LookupEntry(const FileDef &def, int field, const QString &prompt);
    ~LookupEntry() override;
    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *button() const { return m_button; }
    LookupEntry &onButton(std::function<void(UpdateForm &form)> action);
    LookupEntry &over(const LookupSource &source);
    // The rule behind the entry; nullptr until over().
    LookupField *lookup() const { return m_lookup.get(); }

    QWidget *control() const override { return m_box; }
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;
    void select() override;
    const std::function<void(UpdateForm &)> &buttonAction() const { return m_action; }
    // The button pressed on `form`: its action, or the list of the source.
    void pressButton(UpdateForm &form);

private:
    friend class FormBuilder;
    QWidget *m_box;
    QLineEdit *m_edit;
    QToolButton *m_button;
    std::function<void(UpdateForm &)> m_action;
    ThreadContext *m_ctx = nullptr; // the form's thread, set by the builder
    std::unique_ptr<LookupField> m_lookup;
};

// A list of another file's records inside a form (a customer's notes), with its own buttons.
// It reads its page through a ListController on the form's thread. The buttons (and a double
// click or Ctrl+Enter, which change, the Insert and Delete keys on the list; a button the
// description hides does not act) hand their request to the form's hook, or without one call the
// description's form as a list does, the form window disabled meanwhile. A read error of the
// page closes the form window.
class VTRGL_EXPORT ListPanel {
public:
    using ButtonHook = std::function<void(UpdateForm &form, Request request)>;
    ListPanel(ThreadContext &ctx, const ListDescription &description);
    ~ListPanel();
    ListPanel(const ListPanel &) = delete;
    ListPanel &operator=(const ListPanel &) = delete;

    QWidget *widget() const { return m_widget; }
    QTableView *view() const { return m_view; }
    ListController &controller() { return *m_controller; }
    QPushButton *button(Request request) const;
    ListPanel &onButton(ButtonHook hook);
    // Insert is offered only while the rule holds (checked at every refresh); null: always.
    ListPanel &insertWhen(FieldBinding::Rule rule);
    // A read-only box under the list with that field (a memo) of the highlighted record.
    ListPanel &detail(const FieldRef &field, int lines = 4);
    // Runs whenever the page was read again, a form of the buttons included (a total the form
    // shows over the rows).
    ListPanel &onRefresh(std::function<void(UpdateForm &form)> hook);
    // Takes the keyboard, its form's page brought forward.
    void select();
    QPlainTextEdit *detailBox() const { return m_detail; }
    // Reads the page again (after a note was added, when the form's record changed).
    void refresh();
    // The buttons act for this form.
    void connectTo(UpdateForm &form);
    // A form called from the buttons is still open.
    bool isBusy() const { return m_busy; }
    // The right-button menu: the buttons' texts, "~" before one that cannot act now.
    QString menuText() const;

private:
    void showHighlight();
    bool isHidden(int button) const; // by its index in m_buttons
    void act(Request request);
    void showMenu(const QPoint &globalPos);
    QCoro::Task<> callForm(Request request);
    void showDetail();

    std::unique_ptr<FileUse> m_files;
    std::unique_ptr<ListController> m_controller;
    QWidget *m_widget;
    QTableView *m_view;
    QList<QPushButton *> m_buttons; // Insert, Change, Delete
    ButtonHook m_hook;
    FieldBinding::Rule m_insertRule;
    UpdateForm *m_form = nullptr;
    bool m_busy = false;
    QPlainTextEdit *m_detail = nullptr;
    FieldRef m_detailField;
    std::function<void(UpdateForm &)> m_refreshed;
};

// Declares the controls of a form in the order of the accept-all pass, and how they stand:
// lines one under the other, rows of several controls side by side, titled groups, columns,
// tab pages. Untyped: forms declare through FormFields<File>, which checks the fields.
class VTRGL_EXPORT FormBuilder {
public:
    using Controls = std::function<void()>;

    explicit FormBuilder(UpdateForm &form);
    ~FormBuilder();
    FormBuilder(const FormBuilder &) = delete;
    FormBuilder &operator=(const FormBuilder &) = delete;

private:
    // Only FormFields<File> declares controls, so every field is checked by its type.
    template <class F> friend class FormFields;

    // The controls that follow go on this tab page; before any, on "General".
    void tab(const QString &title);
    // The controls declared inside stand side by side on one line.
    void row(const Controls &controls);
    // The controls declared inside stand in a box with a title.
    void group(const QString &title, const Controls &controls);
    // The controls declared inside stand one under the other; columns in a row sit side by side.
    void column(const Controls &controls);
    // The controls declared inside stand above (or below) the tab pages, shown whichever page
    // is chosen.
    void band(bool above, const Controls &controls);

    TextEntry &text(int field, const QString &prompt);
    PictureEntry &number(int field, const QString &prompt, const QString &picture);
    PictureEntry &date(int field, const QString &prompt, const QString &picture);
    CheckEntry &check(int field, const QString &prompt);
    ChoiceEntry &choice(int field, const QString &prompt, const QList<ChoiceEntry::Item> &items);
    MemoEntry &memo(int field, const QString &prompt, int lines);
    FieldDisplay &display(int field, const QString &prompt, const QString &picture);
    FieldDisplay &computed(const QString &prompt, const QString &picture,
                           std::function<Decimal(const void *record)> value);
    // A push button among the controls, bound to no field: clicking it runs `action`.
    QPushButton *button(const QString &text, std::function<void(UpdateForm &form)> action);
    LookupEntry &lookup(int field, const QString &prompt);
    ListPanel &list(const ListDescription &description);
    QGroupBox &option(const QString &title, const QStringList &choices, QString &value,
                      std::function<void(UpdateForm &form)> changed);
    QLabel &note(const QString &text, const QString &prompt);
    QTableView &table(QAbstractItemModel &model);

    struct Container;
    const FileDef &def() const;
    template <class B> B &add(std::unique_ptr<B> binding);
    void place(QWidget *control, QWidget *label, bool wide, int characters = 0);
    void nest(Container container, QWidget *box, const Controls &controls);
    Container &current();

    UpdateForm &m_form;
    std::vector<Container> m_stack;
};

// The controls of a form of file F, by the record's typed field identifiers:
//   f.text(TER::Terms, tr("&Terms:")).required().hint(tr("Payment Terms"));
// A field of another file, a misspelt one or a control that does not fit the field's type does
// not compile.
template <class F> class FormFields {
public:
    using Record = typename F::Record;
    using Controls = FormBuilder::Controls;

    explicit FormFields(FormBuilder &builder)
        : m_b(builder) {}

    void tab(const QString &title) { m_b.tab(title); }
    void row(const Controls &controls) { m_b.row(controls); }
    void group(const QString &title, const Controls &controls) { m_b.group(title, controls); }
    void column(const Controls &controls) { m_b.column(controls); }
    // Lines above the tab pages, whichever page shows (a record's heading, the fields the
    // pages' lists work for).
    void above(const Controls &controls) { m_b.band(true, controls); }
    // Lines below the tab pages, whichever page shows (totals).
    void below(const Controls &controls) { m_b.band(false, controls); }

    template <int N> TextEntry &text(FieldId<F, Text<N>> field, const QString &prompt) {
        return m_b.text(field.index, prompt);
    }
    template <class T>
    requires(FieldTraits<T>::type == FieldType::Decimal ||
             FieldTraits<T>::type == FieldType::Signed32 ||
             FieldTraits<T>::type == FieldType::Unsigned8)
        PictureEntry &number(FieldId<F, T> field, const QString &prompt, const QString &picture) {
        return m_b.number(field.index, prompt, picture);
    }
    PictureEntry &date(FieldId<F, Long> field, const QString &prompt,
                       const QString &picture = QStringLiteral("d2")) {
        return m_b.date(field.index, prompt, picture);
    }
    PictureEntry &time(FieldId<F, Long> field, const QString &prompt,
                       const QString &picture = QStringLiteral("t3")) {
        return m_b.date(field.index, prompt, picture);
    }
    CheckEntry &check(FieldId<F, Byte> field, const QString &prompt) {
        return m_b.check(field.index, prompt);
    }
    // A flag kept in a LONG (0 or 1), as a few switches are.
    CheckEntry &check(FieldId<F, Long> field, const QString &prompt) {
        return m_b.check(field.index, prompt);
    }
    template <class T>
    requires(FieldTraits<T>::type == FieldType::Text ||
             FieldTraits<T>::type == FieldType::Signed32 ||
             FieldTraits<T>::type ==
                 FieldType::Unsigned8) ChoiceEntry &choice(FieldId<F, T> field,
                                                           const QString &prompt,
                                                           const QList<ChoiceEntry::Item> &items) {
        return m_b.choice(field.index, prompt, items);
    }
    // A drop list whose texts are the values.
    template <int N>
    ChoiceEntry &choice(FieldId<F, Text<N>> field, const QString &prompt,
                        const QStringList &values) {
        QList<ChoiceEntry::Item> items;
        for (const QString &v : values)
            items.append({v, v});
        return m_b.choice(field.index, prompt, items);
    }
    template <class T>
    requires(FieldTraits<T>::type == FieldType::Memo ||
             FieldTraits<T>::type == FieldType::Text) MemoEntry &memo(FieldId<F, T> field,
                                                                      const QString &prompt,
                                                                      int lines = 4) {
        return m_b.memo(field.index, prompt, lines);
    }
    // Shown, never typed into; any field, a picture for numbers, dates and times.
    template <class T>
    FieldDisplay &display(FieldId<F, T> field, const QString &prompt, const QString &picture = {}) {
        return m_b.display(field.index, prompt, picture);
    }
    // A number worked out by the form (from the record, or from what the form holds), shown by
    // `picture` and never typed into; shown again whenever a control is accepted.
    FieldDisplay &computed(const QString &prompt, const QString &picture,
                           std::function<Decimal(const Record &record)> value) {
        return m_b.computed(prompt, picture, [value = std::move(value)](const void *record) {
            return value(*static_cast<const Record *>(record));
        });
    }
    FieldDisplay &computed(const QString &prompt, const QString &picture,
                           std::function<Decimal()> value) {
        return m_b.computed(prompt, picture,
                            [value = std::move(value)](const void *) { return value(); });
    }
    QPushButton *button(const QString &text, std::function<void(UpdateForm &form)> action) {
        return m_b.button(text, std::move(action));
    }
    template <int N> LookupEntry &lookup(FieldId<F, Text<N>> field, const QString &prompt) {
        return m_b.lookup(field.index, prompt);
    }
    ListPanel &list(const ListDescription &description) { return m_b.list(description); }
    // Radio buttons side by side in a titled box for a value the procedure keeps rather than
    // a field (a display choice); `value` must outlive the form. Choosing one sets `value`
    // and runs `changed`.
    QGroupBox &option(const QString &title, const QStringList &choices, QString &value,
                      std::function<void(UpdateForm &form)> changed) {
        return m_b.option(title, choices, value, std::move(changed));
    }
    // A line of text across the form, bound to nothing; with a prompt, it stands in the
    // fields' column beside its prompt.
    QLabel &note(const QString &text, const QString &prompt = {}) { return m_b.note(text, prompt); }
    // Rows the form keeps in memory (an order's lines), shown across the form; the form
    // tells the model when they change.
    QTableView &table(QAbstractItemModel &model) { return m_b.table(model); }

private:
    FormBuilder &m_b;
};

// Calls `handler` with every event of `control` before the control sees it; true eats the
// event. The hook lives as long as the control.
VTRGL_EXPORT void watchEvents(QWidget *control, std::function<bool(QEvent *event)> handler);

// Defined here so that the template needs no widget header.
VTRGL_EXPORT void setControlHint(QWidget *control, const QString &text);

template <class Self> Self &Binding<Self>::hint(const QString &text) {
    setControlHint(control(), text);
    return self();
}

} // namespace vtrgl
