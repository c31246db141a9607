// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

// Referential integrity: records refer to each other by value, so deleting a master record or
// changing its linking value (a name, a part number, a group text) is done here, together with
// the dependent records, in one transaction. A failure is reported to the user after the
// rollback and leaves every file as it was.

namespace vtrgl {

// What the delete and save procedures answer.
enum class RIResult : Byte {
    Done = 0,          // written (or deleted) and committed
    Failed = 1,        // nothing written; a standard warning told the user why
    ChangedByOther = 2 // another station changed the record; the buffer now holds its version
};

// Who asks a save: a form shows "Record Was Not Updated" when another station won.
enum class RICaller : Byte { Procedure = 0, Form = 1 };

// Deletes the record in the file's buffer (as a list read it; the file is open on the thread)
// with its dependants, or refuses while a restricting dependant exists. Child files are opened
// and closed through the thread's use counts.
VTRGL_EXPORT RIResult RIDeleteVendors(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteProducts(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteManufact(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteGroups(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteCustomer(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteVenProds(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteTerms(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteShipMthd(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteSalesmen(ThreadContext &ctx);
VTRGL_EXPORT RIResult RIDeleteComments(ThreadContext &ctx);

// Remembers, in ctx.oldKeys, the linking value of the record now in the file's buffer, so that
// the save can tell a rename and find the dependants by their old value. Every form calls its
// file's snapshot when it takes the record; for files that nothing refers to it does nothing.
VTRGL_EXPORT void RISnapVendors(ThreadContext &ctx);
VTRGL_EXPORT void RISnapProducts(ThreadContext &ctx);
VTRGL_EXPORT void RISnapManufact(ThreadContext &ctx);
VTRGL_EXPORT void RISnapGroups(ThreadContext &ctx);
VTRGL_EXPORT void RISnapCustomer(ThreadContext &ctx);
VTRGL_EXPORT void RISnapVenProds(ThreadContext &ctx);
VTRGL_EXPORT void RISnapTerms(ThreadContext &ctx);
VTRGL_EXPORT void RISnapShipMthd(ThreadContext &ctx);
VTRGL_EXPORT void RISnapSalesmen(ThreadContext &ctx);
VTRGL_EXPORT void RISnapDefaults(ThreadContext &ctx);
VTRGL_EXPORT void RISnapComments(ThreadContext &ctx);

// Writes the edited record in the file's buffer (read from the file and watched, its snapshot
// taken) and carries a changed linking value to the dependants. A form as the caller: a change lost
// to another station then shows "Record Was Not Updated". After RIChangedByOther the buffer holds
// the other station's version, watched and snapped again. Called while the caller holds a
// transaction, it writes inside that one and leaves the commit to the caller.
VTRGL_EXPORT RIResult RIUpdateVendors(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateProducts(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateManufact(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateGroups(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateCustomer(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateVenProds(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateTerms(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateShipMthd(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateSalesmen(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateDefaults(ThreadContext &ctx, RICaller caller);
VTRGL_EXPORT RIResult RIUpdateComments(ThreadContext &ctx, RICaller caller);

// The integrity procedures of a file, for the form that edits it: IntegrityOf<Terms>::update.
template <class F> struct IntegrityOf;

#define VTR_INTEGRITY_OF_(File)                                                                    \
    struct File;                                                                                   \
    template <> struct IntegrityOf<File> {                                                         \
        static constexpr auto snap = RISnap##File;                                                 \
        static constexpr auto update = RIUpdate##File;                                             \
        static constexpr auto remove = RIDelete##File;                                             \
    };
VTR_INTEGRITY_OF_(Vendors)
VTR_INTEGRITY_OF_(Products)
VTR_INTEGRITY_OF_(Manufact)
VTR_INTEGRITY_OF_(Groups)
VTR_INTEGRITY_OF_(Customer)
VTR_INTEGRITY_OF_(VenProds)
VTR_INTEGRITY_OF_(Terms)
VTR_INTEGRITY_OF_(ShipMthd)
VTR_INTEGRITY_OF_(Salesmen)
VTR_INTEGRITY_OF_(Comments)
#undef VTR_INTEGRITY_OF_

// The company defaults are never deleted.
struct Defaults;
template <> struct IntegrityOf<Defaults> {
    static constexpr auto snap = RISnapDefaults;
    static constexpr auto update = RIUpdateDefaults;
};

} // namespace vtrgl
