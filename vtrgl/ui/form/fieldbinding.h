// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/schema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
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

    FieldBinding(const FileDef &def, int field, const QString &prompt);
    virtual ~FieldBinding();
    FieldBinding(const FieldBinding &) = delete;
    FieldBinding &operator=(const FieldBinding &) = delete;

    const FileDef &def() const { return m_def; }
    int field() const { return m_field; }
    const QString &prompt() const { return m_prompt; }
    bool isRequired() const { return m_required; }
    const Rule &rule() const { return m_rule; }

    virtual QWidget *control() const = 0;
    // Entries take input, are checked by the accept-all pass and answer the Ditto key.
    virtual bool isEntry() const { return true; }
    // A check box carries its prompt itself; other controls get a label beside them.
    virtual bool hasLabel() const { return true; }
    // Width in characters the control wants.
    virtual int widthInCharacters() const;
    virtual void display(const void *record) = 0;
    // False when the control cannot take its input (not a number, not a date): nothing is
    // stored and the control is refused.
    virtual bool take(void *record) = 0;
    // Calls `accepted` whenever the user accepts the control by itself.
    virtual void watchAccepted(std::function<void()> accepted) = 0;
    // Selects the control for typing.
    virtual void select();

    // The Ditto key: the field's value in `from` goes into `to`.
    void copyField(void *to, const void *from) const;
    bool isBlank(const void *record) const;

protected:
    const FileDef &m_def;
    int m_field;
    QString m_prompt;
    bool m_required = false;
    Rule m_rule;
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
    Self &hint(const QString &text);
    Self &onAccept(Rule rule) {
        m_rule = std::move(rule);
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

    QWidget *control() const override;
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *record) override;
    void watchAccepted(std::function<void()> accepted) override;

private:
    enum class Kind { Number, Date, Time };
    QLineEdit *m_edit;
    QString m_picture;
    Kind m_kind = Kind::Number;
};

// A check box on a BYTE: checked 1, clear 0.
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

// A field shown and never typed into; with a picture for numbers, dates and times.
class VTRGL_EXPORT FieldDisplay : public Binding<FieldDisplay> {
public:
    FieldDisplay(const FileDef &def, int field, const QString &prompt, const QString &picture);
    QLineEdit *lineEdit() const { return m_edit; }

    QWidget *control() const override;
    bool isEntry() const override { return false; }
    int widthInCharacters() const override;
    void display(const void *record) override;
    bool take(void *) override { return true; }
    void watchAccepted(std::function<void()>) override {}

private:
    QLineEdit *m_edit;
    QString m_picture;
};

// Declares the controls of a form, a line each, in the order of the accept-all pass:
//   f.text(u"Terms", tr("&Terms:")).required().hint(tr("Payment Terms"));
// Field names are those of the record (case ignored); an unknown name or a field of the wrong
// type is a programming error.
class VTRGL_EXPORT FormBuilder {
public:
    explicit FormBuilder(UpdateForm &form);

    // The controls that follow go on this tab page; before any, on "General".
    FormBuilder &tab(const QString &title);
    TextEntry &text(QStringView field, const QString &prompt);
    PictureEntry &number(QStringView field, const QString &prompt, const QString &picture);
    PictureEntry &date(QStringView field, const QString &prompt,
                       const QString &picture = QStringLiteral("d2"));
    PictureEntry &time(QStringView field, const QString &prompt,
                       const QString &picture = QStringLiteral("t3"));
    CheckEntry &check(QStringView field, const QString &prompt);
    ChoiceEntry &choice(QStringView field, const QString &prompt,
                        const QList<ChoiceEntry::Item> &items);
    // A drop list whose texts are the values.
    ChoiceEntry &choice(QStringView field, const QString &prompt, const QStringList &values);
    MemoEntry &memo(QStringView field, const QString &prompt, int lines = 4);
    FieldDisplay &display(QStringView field, const QString &prompt, const QString &picture = {});

private:
    int fieldIndex(QStringView name, std::initializer_list<FieldType> types) const;
    template <class B> B &add(std::unique_ptr<B> binding);

    UpdateForm &m_form;
    QString m_tab;
};

// Defined here so that the template needs no widget header.
VTRGL_EXPORT void setControlHint(QWidget *control, const QString &text);

template <class Self> Self &Binding<Self>::hint(const QString &text) {
    setControlHint(control(), text);
    return self();
}

} // namespace vtrgl
