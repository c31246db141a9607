// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/inifile.h"
#include "vtrgl/core/vtrgl_export.h"

#include <QString>

namespace vtrgl {

// The texts of a report run's progress window and questions. Every run loads them again from
// the INI section "DISPLAY STRINGS 2.0"; a key the file lacks keeps its built-in text. A "|" in
// a message text starts a new line.
struct VTRGL_EXPORT ReportTexts {
    static QString section() { return QStringLiteral("DISPLAY STRINGS 2.0"); }

    QString ProgWinTitlePrvw;
    QString ProgWinTitlePrnt;
    QString ProgWinPctText;
    QString ProgWinUsrText;
    QString AskPrvwDialogTitle;
    QString AskPrvwDialogText;
    QString CancelAreYouSureTitle;
    QString CancelAreYouSureText;
    QString CancelPrvwPartialTitle;
    QString CancelPrvwPartialText;
    QString NoDfltPrtrTitle;
    QString NoDfltPrtrText;
    QString NothingToPrvwTitle;
    QString NothingToPrvwText;

    // The built-in texts.
    ReportTexts();
    // The built-in texts with the overrides of `ini`, each cut to the length the run keeps.
    static ReportTexts load(const IniFile &ini);

    // The percentage line: the percent right-aligned in three places, then ProgWinPctText.
    QString percentLine(int percent) const;
};

} // namespace vtrgl
