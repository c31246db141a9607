// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/formdescription.h"

#include <map>

namespace vtrgl {

// A form's buttons added under names of the window's own (an enum class), so that the window
// reaches a button by its name (UpdateForm::formButton(buttons[Name::Save])) wherever it stands
// among the others.
template <class Name> class NamedButtons {
public:
    explicit NamedButtons(QList<FormButton> &buttons)
        : m_buttons(buttons) {}

    void add(Name name, FormButton button) {
        m_index[name] = int(m_buttons.size());
        m_buttons.append(std::move(button));
    }
    // The button's place among the form's buttons; -1 when none has the name.
    int operator[](Name name) const {
        const auto found = m_index.find(name);
        return found == m_index.end() ? -1 : found->second;
    }

private:
    QList<FormButton> &m_buttons;
    std::map<Name, int> m_index;
};

} // namespace vtrgl
