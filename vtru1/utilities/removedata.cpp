// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/utilities/removedata.h"

#include "vtru1/tr.h"

#include "vtrgl/records/records.h"
#include "vtrgl/services/messages.h"
#include "vtrgl/store/stationlock.h"

namespace vtru1 {

using namespace vtrgl;

namespace {

// Empties a fixed list of data files one after another while this station holds the data folder
// exclusively. RemoveDataFiles takes the hold first, then walks the list from removedDataFiles and
// asks the caller's callback about each file just before emptying it. The run stops at the first
// refusal or failure with one message, and files already emptied are not restored.
void filesNotClosed(const QString &file = {}) {
    QString text = Tr::tr("All files are not closed.  Make sure everyone is out of Vantorra and "
                          "that you have closed all other windows in this copy of Vantorra");
    if (!file.isEmpty())
        text += u'|' + Tr::tr("%1 is in use in another window.").arg(file);
    message(Tr::tr("FILE DELETE ERROR"), text, Message::Icon::Information);
}

} // namespace

QList<const FileDef *> removedDataFiles() {
    return {&Customer::def(), &Vendors::def(),  &VenProds::def(), &Products::def(), &Terms::def(),
            &Orders::def(),   &ItemsOrd::def(), &Serials::def(),  &Payments::def(), &Charges::def(),
            &Applied::def(),  &Groups::def(),   &Manufact::def(), &Salesmen::def()};
}

bool RemoveDataFiles(ThreadContext &ctx, const FileInUse &usedElsewhere) {
    // Lives until the function returns, so the hold spans the whole loop.
    const ExclusiveHold hold(ctx.database().folder());
    if (!hold.isHeld()) {
        filesNotClosed();
        return false;
    }
    for (const FileDef *file : removedDataFiles()) {
        // An empty callback skips the question. If the third file is in use, the first two are
        // already emptied.
        if (usedElsewhere && usedElsewhere(*file)) {
            filesNotClosed(file->physicalName);
            return false;
        }
        const Status emptied = ctx.database().emptyFile(*file);
        // A missing file has nothing to empty, so NoFile moves on like a success.
        if (emptied.ok() || emptied.condition == Condition::NoFile)
            continue;
        message(Tr::tr("FILE DELETE ERROR"),
                Tr::tr("%1 could not be removed (error %2).  It and the files after it were left "
                       "as they are.")
                    .arg(file->physicalName)
                    .arg(number(emptied.condition)),
                Message::Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace vtru1
