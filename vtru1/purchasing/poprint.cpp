// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/purchasing/poprint.h"

#include "vtrgl/core/text.h"
#include "vtru1/tr.h"

#include <array>

namespace vtru1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Numbered from 1 as the print's lines are; each cuts what it is given to its 35 characters.
template <int N> struct Lines {
    std::array<Text<35>, N> line;

    Text<35> &operator[](int n) { return line[n - 1]; }
    bool blank(int n) const { return line[n - 1].isBlank(); }
    // Into the first blank one of lines `from` to N; dropped when none is.
    void toFirstBlank(int from, const QString &text) {
        for (int n = from; n <= N; ++n) {
            if (blank(n)) {
                (*this)[n] = text;
                return;
            }
        }
    }
    QStringList list() const {
        QStringList out;
        for (const auto &l : line)
            out.append(l.str());
        return out;
    }
};

QString cityLine(const QString &city, const QString &state, const QString &zip) {
    return rightTrimmed(city) + u", "_s + rightTrimmed(state) + u' ' + zip;
}

} // namespace

QString poPhonePair(const QString &phone1, const QString &phone2) {
    return rightTrimmed(phone1.leftJustified(13, u' ', true).leftJustified(22) + phone2);
}

QStringList poLetterhead(const DefaultsRecord &def) {
    Lines<6> head;
    if (def.PRINTNAME == 0)
        return head.list();
    head[1] = def.COMPANYNAME;
    if (def.PRINTADDRESS != 0) {
        head[2] = def.ADD1;
        head[3] = def.ADD2;
        head[head.blank(3) ? 3 : 4] = cityLine(def.CITY, def.STATE, def.ZIPCODE);
    }
    if (def.PRINTPHONE != 0) {
        head[head.blank(4) ? 4 : 5] = poPhonePair(def.PHONE1, def.PHONE2);
        if (!def.FAX.isBlank())
            head.toFirstBlank(4, Tr::tr("FAX: ") + def.FAX.str());
        if (!def.MODEM.isBlank())
            head.toFirstBlank(4, Tr::tr("MODEM: ") + def.MODEM.str());
    }
    if (def.PRINTEMAIL != 0 && !def.EMAIL.isBlank())
        head.toFirstBlank(4, Tr::tr("eMail: ") + def.EMAIL.str());
    return head.list();
}

POAddressBlock BuildVendorAddressBlock(const PORecord &order, const VendorsRecord &vendor) {
    Lines<3> shipTo;
    shipTo[1] = order.SHIPTO;
    shipTo[2] = order.ADDRESS;
    shipTo[3] = order.CITYSTZIP;

    Lines<5> ven;
    ven[1] = order.Vendor; // the name as the order keeps it
    ven[2] = vendor.ADD1;
    ven[3] = vendor.ADD2;
    ven[ven.blank(3) ? 3 : 4] = cityLine(vendor.CITY, vendor.STATE, vendor.ZIPCODE.str().left(5));
    if (vendor.COMPANY != 0) {
        ven[ven.blank(4) ? 4 : 5] =
            Tr::tr("ATTN: ") + vendor.FirstName.str() + u' ' + vendor.LastName.str();
    }
    // Only lines 4 and 5 may take the telephones; with both taken they are not printed.
    ven.toFirstBlank(4, poPhonePair(vendor.PHONE1, vendor.PHONE2));
    return {ven.list(), shipTo.list()};
}

} // namespace vtru1
