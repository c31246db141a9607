// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/links.h"

#include "vtrgl/core/tr.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vtrgl {

namespace {

// Turns typed e-mail and web addresses into links for the desktop, or gives no value and a reason.
// Both functions trim the text and cut it to the length limit before they check it, so the checks
// see the same text the link is built from. A refusal goes through one helper, which fills the
// caller's reason if one was asked for and yields the empty result.
std::nullopt_t refuse(QString *why, const QString &reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

bool hasControlCharacter(const QString &text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

} // namespace

std::optional<QUrl> mailTarget(const QString &address, QString *why) {
    static const auto scheme = u"mailto:"_s;
    // 79 less the 7 characters of "mailto:" leaves 72 for the address, counted before
    // percent-encoding.
    const QString text = address.trimmed().left(linkTargetLength - scheme.size());
    if (hasControlCharacter(text))
        return refuse(why, Tr::tr("The e-mail address holds a control character."));
    for (const QChar c : text) {
        // Each of these would add recipients, headers or a body to the message.
        if (c.isSpace() || c == u',' || c == u';' || c == u'?' || c == u'&')
            return refuse(why, Tr::tr("\"%1\" is not one e-mail address.").arg(text));
    }
    // The "@" is left unencoded because it parts the mailbox from its host.
    QUrl url(scheme + QString::fromLatin1(QUrl::toPercentEncoding(text, "@")), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(why, Tr::tr("\"%1\" is not an e-mail address.").arg(text));
    return url;
}

std::optional<QUrl> webTarget(const QString &address, QString *why) {
    QString text = address.trimmed().left(linkTargetLength);
    if (text.isEmpty())
        return refuse(why, Tr::tr("There is no web address."));
    if (hasControlCharacter(text))
        return refuse(why, Tr::tr("The web address holds a control character."));
    // "host:8080/page" names no scheme: what stands before its colon is a host.
    static const QRegularExpression schemeForm(u"^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"_s);
    if (!schemeForm.match(text).hasMatch())
        text.prepend(u"http://"_s);
    const QUrl url(text, QUrl::TolerantMode);
    const QString urlScheme = url.scheme().toLower();
    if (urlScheme != u"http" && urlScheme != u"https")
        return refuse(why, Tr::tr("Only http and https addresses are opened."));
    if (!url.isValid() || url.host().isEmpty())
        return refuse(why, Tr::tr("\"%1\" is not a web address.").arg(text));
    return url;
}

} // namespace vtrgl
