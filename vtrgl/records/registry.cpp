// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"

namespace vtrgl {

const QList<const FileDef *> &allFileDefs() {
    // The files in their declared order, then the aliases.
    static const QList<const FileDef *> defs = {
        &Customer::def(), &Schedule::def(), &PO::def(),       &Defaults::def(), &Products::def(),
        &Groups::def(),   &Orders::def(),   &ItemsOrd::def(), &Vendors::def(),  &Charges::def(),
        &VenProds::def(), &ShipMthd::def(), &Payments::def(), &Applied::def(),  &Manufact::def(),
        &POItems::def(),  &TipOfDay::def(), &Salesmen::def(), &Serials::def(),  &Terms::def(),
        &Comments::def(), &CustRef::def(),  &OrderRef::def(), &IteRef::def(),
    };
    return defs;
}

} // namespace vtrgl
