// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_list_* tests: the well-formed list must build, each faulty one must not.
#include "vtrgl/framework/listdescription.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/terms.h"

using namespace vtrgl;

void declareSalespersonList() {
    auto d = ListDescription::of<Salesmen>(QStringLiteral("SalespeopleBrowse"));
#if defined(VTR_CASE_LIST_COLUMN_OTHER_FILE)
    d.setColumns({{.title = QString(), .field = TER::Terms}});
#elif defined(VTR_CASE_LIST_KEY_OTHER_FILE)
    d.setSortOrders({{.tab = QString(), .key = Terms::byTerms}});
#elif defined(VTR_CASE_LIST_UNTYPED_COLUMN)
    d.columns.append(ListColumn{.title = QString(), .field = TER::Terms});
#else
    d.setColumns({{.title = QString(), .field = SP::Initials, .width = 5}});
    d.setSortOrders({{.tab = QString(), .key = Salesmen::byInitials}});
    d.setCarried({SP::ACTIVE});
#endif
}
