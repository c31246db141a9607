// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_* tests: the well-formed binding must build, each faulty one must not.
#include "vtrgl/framework/formdescription.h"
#include "vtrgl/framework/lookupfield.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/terms.h"
#include "vtrgl/ui/form/fieldbinding.h"

using namespace vtrgl;

// Binds form fields, checked keys and a lookup to the salesmen file, with at most one deliberate
// mismatch chosen by a VTR_CASE macro. Without a macro both well-formed branches are built; a
// macro for one block leaves the other block well formed, so a failed build points to the chosen
// line.
void declareSalespersonFields() {
    auto d = FormDescription::of<Salesmen>(QStringLiteral("SalespersonForm"));
    d.setFields([](FormFields<Salesmen> &f) {
#if defined(VTR_CASE_OTHER_FILE)
        f.text(TER::Terms, QString());
#elif defined(VTR_CASE_MISSPELT)
        // The misspelling is the case under test: spelt correctly, this line would build.
        f.text(SP::Initals, QString());
#elif defined(VTR_CASE_WRONG_TYPE)
        f.check(SP::Initials, QString());
#else
        f.text(SP::Initials, QString());
        f.check(SP::ACTIVE, QString());
#endif
    });
#if defined(VTR_CASE_CHECKED_KEY_OTHER_FILE)
    d.setCheckedKeys({{.key = Terms::byTerms, .text = QString()}});
#elif defined(VTR_CASE_LOOKUP_KEY_OTHER_FILE)
    static_cast<void>(LookupSource::of(SP::Initials, Terms::byTerms));
#elif defined(VTR_CASE_UNTYPED_FINAL_CHECK)
    d.finalCheck = [](const void *) { return FieldRef(TER::Terms); };
#else
    d.setCheckedKeys({{.key = Salesmen::byInitials, .text = QString()}});
    static_cast<void>(LookupSource::of(SP::Initials, Salesmen::byInitials));
#endif
}
