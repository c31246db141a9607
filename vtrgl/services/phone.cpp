// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/phone.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/services/companydefaults.h"

namespace vtrgl {

namespace {

constexpr qsizetype typedLength = 13;

bool isBlank(const QString &text) {
    for (const QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

} // namespace

QString formatPhoneNumber(const QString &typed, const QString &areaCode, bool *accepted) {
    // Whatever lies beyond the field's 13 characters is dropped before anything is kept.
    const QString text = typed.left(typedLength);
    if (isBlank(text)) {
        if (accepted)
            *accepted = true;
        return {};
    }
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
    if (number.startsWith(u'1'))
        number.remove(0, 1);

    QString result;
    if (number.size() == 10)
        result = u'(' + number.left(3) + u')' + number.mid(3, 3) + u'-' + number.mid(6);
    else if (number.size() == 7)
        result = u'(' + areaCode.leftJustified(3, u' ', true) + u')' + number.left(3) + u'-' +
                 number.mid(3);
    if (accepted)
        *accepted = !result.isEmpty();
    return result;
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
