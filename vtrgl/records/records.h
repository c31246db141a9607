// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every record file of vtrgl with its aliases; registry.cpp lists them in order.
#include "vtrgl/records/applied.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/comments.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/groups.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/manufact.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/records/po.h"
#include "vtrgl/records/poitems.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/schedule.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/records/shipmthd.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/records/tipofday.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/records/venprods.h"
