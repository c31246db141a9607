// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/phone.h"

#include "vtrgl/core/tr.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/services/messages.h"

namespace vtrgl {

namespace {

constexpr qsizetype typedLength = 13;

bool isBlank(const QString &text) {
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// The characters that count, in order: ASCII digits and letters, the letters in upper case.
QString keptCharacters(const QString &text) {
    QString number;
    for (const QChar c : text) {
        // Only ASCII letters fold: the kept set is ASCII, so no other letter may fold into it.
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            number.append(c);
        else if (u >= u'A' && u <= u'Z')
            number.append(c);
        else if (u >= u'a' && u <= u'z')
            number.append(QChar(u - u'a' + u'A'));
    }
    return number;
}

QString accept(bool *accepted, const QString &result) {
    if (accepted)
        *accepted = true;
    return result;
}

} // namespace

QString formatPhoneNumber(const QString &typed, const QString &areaCode, bool *accepted) {
    // Whatever lies beyond the field's 13 characters is dropped before anything is kept.
    const QString text = typed.left(typedLength);
    if (isBlank(text))
        return accept(accepted, {});
    const QString area = areaCode.leftJustified(3, u' ', true);
    const auto local = [&area](const QString &number) {
        return u'(' + area + u')' + number.left(3) + u'-' + number.mid(3);
    };
    // A number already written with the company's own area code keeps it, whatever that code
    // holds (blanks, two digits, a leading 1): read as digits it would no longer be 7 or 10
    // characters, and a form that formats its entries again on OK would lose it.
    const QString ownPrefix = u'(' + area + u')';
    if (text.startsWith(ownPrefix)) {
        const QString number = keptCharacters(text.mid(ownPrefix.size()));
        if (number.size() == 7)
            return accept(accepted, local(number));
    }
    QString number = keptCharacters(text);
    if (number.startsWith(u'1'))
        number.remove(0, 1);

    // No area code begins with 1; "(1..." would lose that 1 when formatted again.
    if (number.size() == 10 && !number.startsWith(u'1'))
        return accept(accepted,
                      u'(' + number.left(3) + u')' + number.mid(3, 3) + u'-' + number.mid(6));
    if (number.size() == 7)
        return accept(accepted, local(number));
    if (accepted)
        *accepted = false;
    return {};
}

bool isUsableAreaCode(QStringView areaCode) {
    if (areaCode.size() != 3 || areaCode.front() == u'1')
        return false;
    for (const QChar c : areaCode)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool acceptAreaCode(QStringView areaCode) {
    if (isUsableAreaCode(areaCode))
        return true;
    message(Tr::tr("Default Area Code"),
            Tr::tr("The default area code must be three digits that do not begin with 1."),
            Message::Icon::Exclamation);
    return false;
}

QString FORMATPHONE(ThreadContext &ctx, const QString &typed) {
    auto &defaults = ctx.file<Defaults>();
    // The vendor and manufacturer forms load no company record on their thread; without one
    // a 7-digit number would get a blank area code.
    if (defaults.recordId() == 0) {
        const DefaultsRecord before = defaults.rec();
        FileUse use(ctx);
        use.use<Defaults>();
        if (!use.ok() || GETCOMPANYDEFAULTS(ctx, 1) != 0)
            defaults.rec() = before; // no company yet: the buffer keeps what it held
    }
    bool accepted = false;
    const QString result = formatPhoneNumber(typed, defaults.rec().DEFAREACODE.padded(), &accepted);
    ctx.setResponse(accepted ? Response::Completed : Response::Cancelled);
    return result;
}

} // namespace vtrgl
