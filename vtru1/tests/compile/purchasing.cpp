// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_purchasing_* tests: the purchasing rules' headers build without widgets,
// a widget include beside them does not.
#include "vtru1/purchasing/pointegrity.h"
#include "vtru1/purchasing/poprint.h"
#include "vtru1/purchasing/porules.h"

#if defined(VTR_CASE_WIDGET)
#include <QtWidgets/QPushButton>
#endif
