// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_view_* tests: the well-formed report view must build, the faulty one not.
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/products.h"
#include "vtrgl/report/reportdescription.h"

using namespace vtrgl;

void declareLinesView(ThreadContext &ctx) {
    auto d = ReportDescription::of<ItemsOrd>(QStringLiteral("LinesReport"));
    d.order = ItemsOrd::byOrdNum;
    d.view = [&ctx](ViewOf<ItemsOrd> &view) {
#if defined(VTR_CASE_VIEW_OTHER_FILE)
        view.join(ctx.file<Products>(), Products::byPartNum, PRD::PartNum);
#else
        view.where(ITE::OrdNum, Filter::Compare::Equal, 1)
            .join(ctx.file<Products>(), Products::byPartNum, ITE::PartNum);
#endif
        return true;
    };
}
