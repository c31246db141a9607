// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/core/vtrgl_export.h"

#include <QString>
#include <QVariant>

// Display pictures of the system's platform notation ("n$-13.2", "d2", "t3" ...), for values
// shown in lists, forms and reports and for what the user types into them. Picture letters may
// be upper or lower case, with or without a leading "@". A picture this module cannot read
// shows the plain form (Decimal::toString(), "d2", "t1") and logs a warning.
namespace vtrgl::Picture {

// Numbers: "n" [currency] [sign] [fill] width [grouping] ["." decimals] [sign] [currency] ["b"]
//  - currency: "$", or any text between tildes ("~%~"); before the width it leads the number,
//    after it the text is appended ("n-13.2~%~" of 45.5 -> "       45.50%").
//  - sign: "-" before the width gives a leading minus, "-" after it a trailing minus, "(" and
//    ")" parentheses. A picture without a sign still shows a leading minus: a negative value is
//    never shown as positive. Currency and a leading sign appear in the picture's order
//    ("n$-13.2" of -1234.5 -> "   $-1,234.50").
//  - fill: "_" leading blanks, "0" leading zeros, "*" leading asterisks; "_" and "0" switch off
//    the thousands commas ("n_10" of 1234 -> "      1234", "n010" -> "0000001234").
//  - grouping: thousands are grouped by "," unless a fill says otherwise; a "_" or "." right of
//    the width groups by blanks or points instead, and "`" before the decimals makes the
//    decimal separator a comma.
//  - width: the total number of characters shown, everything included (currency, sign, commas,
//    point, decimals, appended text): "n$-13.2" of 1234.5 -> "    $1,234.50" (13 characters).
//    The result is right-aligned in the width; a value that does not fit shows the width filled
//    with "#", never cut digits. An invalid Decimal shows the same "#" fill.
//  - "b": a value that rounds to zero shows as an empty string.
// The value is rounded half away from zero to the picture's decimals before it is shown.
VTRGL_EXPORT QString formatNumber(const Decimal &value, QStringView picture);
VTRGL_EXPORT QString formatNumber(qint64 value, QStringView picture);
// formatNumber(value, picture).trimmed(), for columns that align the text themselves.
VTRGL_EXPORT QString formatNumberTrimmed(const Decimal &value, QStringView picture);
// Reads what formatNumber shows and plain typed numbers into `places` places (rounded half away
// from zero): "$", the picture's currency texts, group separators and blanks are ignored; a
// leading or trailing "-", or parentheses, make it negative. Blank gives zero; anything else
// that is not a number gives an invalid Decimal.
VTRGL_EXPORT Decimal parseNumber(QStringView typed, QStringView picture, int places);

// Dates: "d" ["0"] number [separator] [("<"|">") range] ["b"], the day number being that of
// DateTime (0 = no date). The separator is "/" unless one of "." "`"(comma) "-" "_"(blank) is
// given. Without "0" the leading month (or day) is not zero-filled; with it, it is.
//   d1  m/dd/yy       3/01/24          d9   yy/mm/dd    24/03/01
//   d2  m/dd/yyyy     3/01/2024        d10  yyyy/mm/dd  2024/03/01
//   d3  Mon dd, yyyy  Mar 01, 2024     d11  yymmdd      240301
//   d4  Month d, yyyy March 1, 2024    d12  yyyymmdd    20240301
//   d5  d/mm/yy       1/03/24          d13  m/yy        3/24
//   d6  d/mm/yyyy     1/03/2024        d14  m/yyyy      3/2024
//   d7  dd Mon yy     01 Mar 24        d15  yy/mm       24/03
//   d8  dd Mon yyyy   01 Mar 2024      d16  yyyy/mm     2024/03
//   d17 as d2 and d18 as d4 (the platform's locale forms, fixed here so output is repeatable).
// d13/d14 are month/two- and month/four-digit year: report month headings and card expiry
// dates. Month names are English.
// Zero (and any day outside 1 Jan 1801 .. 31 Dec 9999) shows as an empty string.
VTRGL_EXPORT QString formatDate(qint32 day, QStringView picture);
// Reads a typed date in the picture's order of month, day and year: numbers separated by any of
// "/" "-" "." "," or blanks ("3/1/24", "03/01/2024"), or the digits alone for d11/d12, or with
// a month name ("March 1, 2024", "1 Mar 2024"). Month-year pictures (d13 to d16) give the first
// of the month. A year of one or two digits is placed in a window of 100 years around the
// reference year (by default the current year): the 19 years after it and the 80 before;
// ">n" in the picture makes it n years after and "<n" n years
// before. Returns 0 for a blank text and -1 for anything that is not a valid date from
// 1 January 1801 to 31 December 9999.
VTRGL_EXPORT qint32 parseDate(QStringView typed, QStringView picture);
VTRGL_EXPORT qint32 parseDate(QStringView typed, QStringView picture, int referenceYear);

// Times: "t" ["0"] number ["b"], the time number being that of DateTime (0 = no time):
//   t1 hh:mm      14:05 / 09:05     t5 hhmmss       140530
//   t2 hhmm       1405              t6 h:mm:ssAM    " 2:05:30PM"
//   t3 h:mmAM     " 2:05PM"         t7 h:mm AM      "2:05 PM"  (the platform's short time,
//   t4 hh:mm:ss   14:05:30          t8 h:mm:ss AM   "2:05:30 PM" fixed to the US form)
// The 12-hour forms t3 and t6 keep the hour two characters wide with a blank, "0" makes it a
// zero. Hundredths are not shown (cut, not rounded). Zero shows as an empty string.
VTRGL_EXPORT QString formatTime(qint32 time, QStringView picture);
// Reads "14:05", "2:05PM", "2:05 pm", "2p", "14:05:30", "14:05:30.25", "1405", "140530"
// whatever the time picture. Returns 0 for a blank text and -1 for anything else that is not
// a time of day.
VTRGL_EXPORT qint32 parseTime(QStringView typed, QStringView picture);

// What a picture shows: its letter, ignoring a leading "@" and letter case.
enum class Kind { None, Number, Date, Time };
VTRGL_EXPORT Kind kindOf(QStringView picture);

// How a stored value travels (as a record field gives it): texts as QString, integers as int,
// decimals as qint64 scaled by 10^places (a null QVariant for a value out of range).
struct ValueType {
    enum Storage { Text, Integer, Decimal } storage = Text;
    int places = 0;
};

// The one way a stored value is shown by its picture, in lists, forms and reports: texts as
// they are; dates and times by a date or time picture; numbers by a number picture, or plainly
// without one. Number pictures keep their width: an entry trims the leading blanks itself.
VTRGL_EXPORT QString formatValue(const QVariant &value, ValueType type, QStringView picture);

} // namespace vtrgl::Picture
