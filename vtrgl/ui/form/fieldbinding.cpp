// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/form/fieldbinding.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/core/text.h"
#include "vtrgl/framework/fieldtext.h"
#include "vtrgl/ui/form/updateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace vtrgl {

namespace {

// Calls back when its control loses the focus: how a multi-line box is accepted.
class FocusOutWatcher : public QObject {
public:
    FocusOutWatcher(QWidget *control, std::function<void()> callback)
        : QObject(control)
        , m_callback(std::move(callback)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut)
            m_callback();
        return false;
    }

private:
    std::function<void()> m_callback;
};

// The number of characters a picture shows: the first number in it ("n$-13.2" -> 13).
int pictureWidth(const QString &picture, int fallback) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const auto m = digits.match(picture.mid(1));
    return m.hasMatch() ? qMax(m.captured().toInt(), 4) : fallback;
}

// Entries show numbers without the blanks that fill a picture's width.
QString formatted(const FileDef &def, int field, const void *record, const QString &picture) {
    return fieldText(def, field, record, picture).trimmed();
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
    return qBound(4, m_def.fields.at(m_field).size, 40);
}

void FieldBinding::select() {
    control()->setFocus(Qt::OtherFocusReason);
}

void FieldBinding::copyField(void *to, const void *from) const {
    m_def.setValue(m_field, to, m_def.value(m_field, from));
}

bool FieldBinding::isBlank(const void *record) const {
    const QVariant v = m_def.value(m_field, record);
    if (m_def.fields.at(m_field).isText())
        return v.toString().trimmed().isEmpty();
    return !v.isNull() && v.toLongLong() == 0;
}

// --- TextEntry --------------------------------------------------------------------------

TextEntry::TextEntry(const FileDef &def, int field, const QString &prompt)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit) {
    m_edit->setMaxLength(def.fields.at(field).size);
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString &text) {
        if (!m_upper || text == text.toUpper())
            return;
        const int cursor = m_edit->cursorPosition();
        m_edit->setText(text.toUpper());
        m_edit->setCursorPosition(cursor);
    });
}

TextEntry &TextEntry::upper(bool on) {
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
    m_def.setValue(m_field, record, m_upper ? text.toUpper() : text);
    return true;
}

void TextEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_edit, &QLineEdit::editingFinished, m_edit, std::move(accepted));
}

// --- PictureEntry -----------------------------------------------------------------------

PictureEntry::PictureEntry(const FileDef &def, int field, const QString &prompt,
                           const QString &picture)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit)
    , m_picture(picture) {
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
        return pictureWidth(m_picture, 12) + 1;
    }
}

void PictureEntry::display(const void *record) {
    m_edit->setText(formatted(m_def, m_field, record, m_picture));
}

bool PictureEntry::take(void *record) {
    const FieldDef &f = m_def.fields.at(m_field);
    const QString typed = m_edit->text();
    if (m_kind == Kind::Date || m_kind == Kind::Time) {
        const qint32 value = m_kind == Kind::Date ? Picture::parseDate(typed, m_picture)
                                                  : Picture::parseTime(typed, m_picture);
        if (value < 0)
            return false;
        m_def.setValue(m_field, record, value);
        return true;
    }
    const int places = f.type == FieldType::Decimal ? f.places : 0;
    const Decimal value = Picture::parseNumber(typed, m_picture, places);
    if (!value.isValid())
        return false;
    switch (f.type) {
    case FieldType::Decimal:
        if (value.integerDigits() > f.size - f.places)
            return false;
        break;
    case FieldType::Unsigned8:
        if (value.scaled() < 0 || value.scaled() > 255)
            return false;
        break;
    default:
        if (value.scaled() < std::numeric_limits<Long>::min() ||
            value.scaled() > std::numeric_limits<Long>::max())
            return false;
        break;
    }
    m_def.setValue(m_field, record, value.scaled());
    return true;
}

void PictureEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_edit, &QLineEdit::editingFinished, m_edit, std::move(accepted));
}

// --- CheckEntry -------------------------------------------------------------------------

CheckEntry::CheckEntry(const FileDef &def, int field, const QString &prompt)
    : Binding(def, field, prompt)
    , m_box(new QCheckBox(prompt)) {}

QWidget *CheckEntry::control() const {
    return m_box;
}

void CheckEntry::display(const void *record) {
    m_box->setChecked(m_def.value(m_field, record).toInt() != 0);
}

bool CheckEntry::take(void *record) {
    m_def.setValue(m_field, record, m_box->isChecked() ? 1 : 0);
    return true;
}

void CheckEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_box, &QCheckBox::clicked, m_box, std::move(accepted));
}

// --- ChoiceEntry ------------------------------------------------------------------------

ChoiceEntry::ChoiceEntry(const FileDef &def, int field, const QString &prompt,
                         const QList<Item> &items)
    : Binding(def, field, prompt)
    , m_combo(new QComboBox)
    , m_items(items) {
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
    return qMin(longest + 4, 40);
}

int ChoiceEntry::indexOf(const QVariant &value) const {
    const bool text = m_def.fields.at(m_field).isText();
    for (int i = 0; i < m_items.size(); ++i) {
        const QVariant &v = m_items.at(i).value;
        if (text ? sameText(v.toString(), value.toString(), Qt::CaseInsensitive)
                 : v.toLongLong() == value.toLongLong())
            return i;
    }
    return -1;
}

void ChoiceEntry::display(const void *record) {
    m_combo->setCurrentIndex(indexOf(m_def.value(m_field, record)));
}

bool ChoiceEntry::take(void *record) {
    const int i = m_combo->currentIndex();
    if (i >= 0)
        m_def.setValue(m_field, record, m_items.at(i).value);
    return true;
}

void ChoiceEntry::watchAccepted(std::function<void()> accepted) {
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [accepted](int) { accepted(); });
}

// --- MemoEntry --------------------------------------------------------------------------

MemoEntry::MemoEntry(const FileDef &def, int field, const QString &prompt, int lines)
    : Binding(def, field, prompt)
    , m_edit(new QPlainTextEdit) {
    m_edit->setTabChangesFocus(true);
    const QFontMetrics metrics(m_edit->font());
    m_edit->setFixedHeight(metrics.lineSpacing() * qMax(lines, 1) + 2 * m_edit->frameWidth() + 8);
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
    new FocusOutWatcher(m_edit, std::move(accepted));
}

// --- FieldDisplay -----------------------------------------------------------------------

FieldDisplay::FieldDisplay(const FileDef &def, int field, const QString &prompt,
                           const QString &picture)
    : Binding(def, field, prompt)
    , m_edit(new QLineEdit)
    , m_picture(picture) {
    m_edit->setReadOnly(true);
    m_edit->setFocusPolicy(Qt::NoFocus);
    if (Picture::kindOf(picture) == Picture::Kind::Number)
        m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *FieldDisplay::control() const {
    return m_edit;
}

int FieldDisplay::widthInCharacters() const {
    return m_picture.isEmpty() ? FieldBinding::widthInCharacters() : pictureWidth(m_picture, 12);
}

void FieldDisplay::display(const void *record) {
    m_edit->setText(formatted(m_def, m_field, record, m_picture));
}

// --- FormBuilder ------------------------------------------------------------------------

FormBuilder::FormBuilder(UpdateForm &form)
    : m_form(form)
    , m_tab(UpdateForm::tr("General")) {}

FormBuilder &FormBuilder::tab(const QString &title) {
    m_tab = title;
    return *this;
}

int FormBuilder::fieldIndex(QStringView name, std::initializer_list<FieldType> types) const {
    const FileDef &def = *m_form.controller().description().file;
    const int i = def.fieldIndex(name);
    Q_ASSERT_X(i >= 0, "FormBuilder", "no such field");
    Q_ASSERT_X(!def.fields.at(i).isOverlay() || types.size() == 0, "FormBuilder",
               "an overlay cannot be typed into");
    Q_ASSERT_X(types.size() == 0 ||
                   std::find(types.begin(), types.end(), def.fields.at(i).type) != types.end(),
               "FormBuilder", "the control does not fit the field's type");
    return i;
}

template <class B> B &FormBuilder::add(std::unique_ptr<B> binding) {
    B &b = *binding;
    m_form.addBinding(m_tab, std::move(binding));
    return b;
}

TextEntry &FormBuilder::text(QStringView field, const QString &prompt) {
    const int i = fieldIndex(field, {FieldType::Text});
    return add(std::make_unique<TextEntry>(*m_form.controller().description().file, i, prompt));
}

PictureEntry &FormBuilder::number(QStringView field, const QString &prompt,
                                  const QString &picture) {
    const int i =
        fieldIndex(field, {FieldType::Decimal, FieldType::Signed32, FieldType::Unsigned8});
    return add(std::make_unique<PictureEntry>(*m_form.controller().description().file, i, prompt,
                                              picture));
}

PictureEntry &FormBuilder::date(QStringView field, const QString &prompt, const QString &picture) {
    const int i = fieldIndex(field, {FieldType::Signed32});
    return add(std::make_unique<PictureEntry>(*m_form.controller().description().file, i, prompt,
                                              picture));
}

PictureEntry &FormBuilder::time(QStringView field, const QString &prompt, const QString &picture) {
    return date(field, prompt, picture);
}

CheckEntry &FormBuilder::check(QStringView field, const QString &prompt) {
    const int i = fieldIndex(field, {FieldType::Unsigned8});
    return add(std::make_unique<CheckEntry>(*m_form.controller().description().file, i, prompt));
}

ChoiceEntry &FormBuilder::choice(QStringView field, const QString &prompt,
                                 const QList<ChoiceEntry::Item> &items) {
    const int i = fieldIndex(field, {FieldType::Text, FieldType::Signed32, FieldType::Unsigned8});
    return add(
        std::make_unique<ChoiceEntry>(*m_form.controller().description().file, i, prompt, items));
}

ChoiceEntry &FormBuilder::choice(QStringView field, const QString &prompt,
                                 const QStringList &values) {
    QList<ChoiceEntry::Item> items;
    for (const QString &v : values)
        items.append({v, v});
    return choice(field, prompt, items);
}

MemoEntry &FormBuilder::memo(QStringView field, const QString &prompt, int lines) {
    const int i = fieldIndex(field, {FieldType::Memo, FieldType::Text});
    return add(
        std::make_unique<MemoEntry>(*m_form.controller().description().file, i, prompt, lines));
}

FieldDisplay &FormBuilder::display(QStringView field, const QString &prompt,
                                   const QString &picture) {
    const int i = fieldIndex(field, {});
    return add(std::make_unique<FieldDisplay>(*m_form.controller().description().file, i, prompt,
                                              picture));
}

} // namespace vtrgl
