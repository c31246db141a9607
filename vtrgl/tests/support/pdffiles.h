// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vtrgl::test {

// A PDF file as poppler's tools read it: its text (pdftotext), and one entry of its
// information ("Title", "Pages" ...; pdfinfo), empty when the tool or the entry is missing.
QString pdfText(const QString &file);
QString pdfInfo(const QString &file, const QString &entry);

} // namespace vtrgl::test
