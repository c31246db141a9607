// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/rules/paymenttext.h"

#include "vtrgl/core/picture.h"
#include "vtrgl/services/receivables.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {
// Words a payment by its method, matched with letter case: "CHECK" is not "Check" and prints its
// comments. The expiry date is formatted before it is masked, so 12/2026 shows as ***2026. The cut
// to this length comes last, whichever wording was chosen.
constexpr int textLength = 50;
} // namespace

QString paymentText(const PaymentsRecord &pay) {
    const QString method = pay.Method.str();
    QString text;
    if (method == u"Check")
        text = Tr::tr("Check# ") + pay.CHECKNUM.str() + Tr::tr(", BankID# ") + pay.BANKID.str();
    else if (method == u"Credit")
        text = Tr::tr("Card# ") + maskCardNumber(pay.CCNUM) + Tr::tr(", Exp. ") +
               maskCardNumber(Picture::formatDate(pay.EXPDATE, u"d14")) + Tr::tr(", Auth# ") +
               maskCardNumber(pay.CCAUTH);
    else
        text = pay.COMMENTS.str();
    return text.left(textLength);
}

} // namespace vtrr3
