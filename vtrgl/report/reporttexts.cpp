// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/reporttexts.h"
#include "vtrgl/core/tr.h"

namespace vtrgl {

namespace {

// Builds the texts of a report run in two steps: the constructor fills in the translated built-in
// wording, then load() walks a table and lets the INI file override it. Each row ties a key name
// to the member it fills, through a pointer to member, and to the greatest length kept. A text
// added to the class is read from the file once it has a row here.
struct Key {
    const char *name;
    QString ReportTexts::*text;
    qsizetype length;
};

constexpr qsizetype shortText = 64;

// The longer messages need their own limits: the untranslated printer warning has 218 characters,
// which 64 would cut short.
const Key keys[] = {
    {"ProgWinTitlePrvw", &ReportTexts::ProgWinTitlePrvw, shortText},
    {"ProgWinTitlePrnt", &ReportTexts::ProgWinTitlePrnt, shortText},
    {"ProgWinPctText", &ReportTexts::ProgWinPctText, shortText},
    {"ProgWinUsrText", &ReportTexts::ProgWinUsrText, shortText},
    {"AskPrvwDialogTitle", &ReportTexts::AskPrvwDialogTitle, shortText},
    {"AskPrvwDialogText", &ReportTexts::AskPrvwDialogText, shortText},
    {"CancelAreYouSureTitle", &ReportTexts::CancelAreYouSureTitle, shortText},
    {"CancelAreYouSureText", &ReportTexts::CancelAreYouSureText, shortText},
    {"CancelPrvwPartialTitle", &ReportTexts::CancelPrvwPartialTitle, shortText},
    {"CancelPrvwPartialText", &ReportTexts::CancelPrvwPartialText, 128},
    {"NoDfltPrtrTitle", &ReportTexts::NoDfltPrtrTitle, shortText},
    {"NoDfltPrtrText", &ReportTexts::NoDfltPrtrText, 255},
    {"NothingToPrvwTitle", &ReportTexts::NothingToPrvwTitle, shortText},
    {"NothingToPrvwText", &ReportTexts::NothingToPrvwText, shortText},
};

} // namespace

// ProgWinUsrText has no initialiser, so it starts empty and load() passes that empty text as its
// default.
ReportTexts::ReportTexts()
    : ProgWinTitlePrvw(Tr::tr("Generating Report"))
    , ProgWinTitlePrnt(Tr::tr("Printing Report"))
    , ProgWinPctText(Tr::tr("% Completed"))
    , AskPrvwDialogTitle(Tr::tr("Preview"))
    , AskPrvwDialogText(Tr::tr("Do you wish to PREVIEW this Report?"))
    , CancelAreYouSureTitle(Tr::tr("Question"))
    , CancelAreYouSureText(Tr::tr("Are you sure you want to CANCEL this Report?"))
    , CancelPrvwPartialTitle(Tr::tr("Question"))
    , CancelPrvwPartialText(
          Tr::tr("Report Cancellation Requested!||Preview Report generated so far?"))
    , NoDfltPrtrTitle(Tr::tr("WARNING!"))
    , NoDfltPrtrText(Tr::tr(
          "Warning:  No DEFAULT Printer Driver Found!||Printing may not occur correctly (or at "
          "all)|without a Default printer assigned.||Use CONTROL PANEL (PRINTERS) to set a|"
          "printer as your Default.||Continue with report anyway?"))
    , NothingToPrvwTitle(Tr::tr("NOTE..."))
    , NothingToPrvwText(Tr::tr("Nothing to Preview.")) {}

ReportTexts ReportTexts::load(const IniFile &ini) {
    ReportTexts texts;
    for (const Key &key : keys) {
        QString &text = texts.*key.text;
        // The text is its own default, so it must still hold the built-in wording when value() is
        // called. The cut falls on the result, so an overlong translation is shortened as well.
        text = ini.value(section(), QString::fromLatin1(key.name), text).left(key.length);
    }
    return texts;
}

// 7 gives "  7% Completed" and 100 gives "100% Completed" with the untranslated text.
// ProgWinPctText is appended after arg() has run, so a "%1" in it is not taken for a placeholder.
QString ReportTexts::percentLine(int percent) const {
    return QStringLiteral("%1").arg(percent, 3) + ProgWinPctText;
}

} // namespace vtrgl
