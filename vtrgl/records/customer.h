// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Customers: companies or individuals. The alias CustRef (CSR) reads the same file.
#define VTR_CUSTOMER_FIELDS(F, G)                                                                  \
    F(Byte, Active)                                                                                \
    F(Text<35>, Name)                                                                              \
    F(Byte, COMPANY)                                                                               \
    F(Text<15>, FNAME)                                                                             \
    F(Text<20>, LNAME)                                                                             \
    F(Text<35>, ADDRESS1)                                                                          \
    F(Text<35>, ADDRESS2)                                                                          \
    F(Text<20>, CITY)                                                                              \
    F(Text<3>, STATE)                                                                              \
    F(Text<10>, ZipCode)                                                                           \
    VTR_ZIP_PARTS(G, ZipCode)                                                                      \
    F(Text<13>, PHONE1)                                                                            \
    F(Text<5>, EXTENSION)                                                                          \
    F(Text<13>, PHONE2)                                                                            \
    F(Text<13>, FAX)                                                                               \
    F(Text<50>, EMAIL)                                                                             \
    F(Byte, TAX1EXEMPT)                                                                            \
    F(Text<20>, TAXLIC1)                                                                           \
    F(Dec13_4, SALESTAX1)                                                                          \
    F(Byte, TAX2EXEMPT)                                                                            \
    F(Text<20>, TAXLIC2)                                                                           \
    F(Dec13_4, SALESTAX2)                                                                          \
    F(Text<1>, PRICECLASS)                                                                         \
    F(Text<35>, BillTo)                                                                            \
    F(Dec13_2, CREDITLIMIT)                                                                        \
    F(Dec13_2, BALANCEDUE)                                                                         \
    VTR_RESERVED_FIELDS(F)                                                                         \
    F(Memo<2400>, Comments)
// byName is the primary key, so a customer is identified by Name itself and not by a number;
// Charges and Comments hold their Customer in a Text<35> too, the length of Name. The seven other
// keys carry ExcludeBlank and not Unique, so two customers may share a last name or a zip code. In
// the keys that start with Active, that flag outranks the name: Active 0 with Young comes before
// Active 1 with Adams. A walk through the active customers alone can therefore start at Active 1.
#define VTR_CUSTOMER_KEYS(K)                                                                       \
    K(byName, vtrgl::Primary, "Name")                                                              \
    K(byFirstName, vtrgl::ExcludeBlank, "FNAME")                                                   \
    K(byLastName, vtrgl::ExcludeBlank, "LNAME")                                                    \
    K(byZip, vtrgl::ExcludeBlank, "ZipCode")                                                       \
    K(byActiveName, vtrgl::ExcludeBlank, "Active,Name")                                            \
    K(byActiveFName, vtrgl::ExcludeBlank, "Active,FNAME")                                          \
    K(byActiveLName, vtrgl::ExcludeBlank, "Active,LNAME")                                          \
    K(byBillTo, vtrgl::ExcludeBlank, "BillTo")
// The field list uses both of its parameters: F for fields and G, through VTR_ZIP_PARTS, for parts
// built on ZipCode, so a new name for ZipCode has to be given there as well. The memo Comments
// comes last, after the reserved block.
VTR_DECLARE_RECORD(Customer, VTR_CUSTOMER_FIELDS, VTR_CUSTOMER_KEYS)
using CUS = Customer::Fields;
// Only the key list is passed, since the fields come from Customer; a new field or key thus
// reaches both. Customer has to be declared first, and customer.cpp repeats the pair with
// VTR_DEFINE_ALIAS, which gives the alias its own prefix, CSR. Keys have the same names under
// both, as in Customer::byName and CustRef::byName.
VTR_DECLARE_ALIAS(CustRef, Customer, VTR_CUSTOMER_KEYS)
using CSR = CustRef::Fields;

} // namespace vtrgl
