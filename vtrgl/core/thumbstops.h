// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>

namespace vtrgl {

// The 100 scroll-thumb stops of a list over a numeric key, from its first and last key values
// alone. The double is a thumb position, never an amount.
class VTRGL_EXPORT NumberStops {
public:
    // Note the order: high value first.
    void SetNumberStops(double high, double low);
    // Stop 1 is low, stop 100 exactly high; the caller truncates each toward zero.
    double NextNumberStop();

private:
    double m_low = 0;
    double m_high = 0;
    double m_step = 0;
    int m_count = 0;
};

// The 100 stops of a list over a text key: the common prefix of the first and last key values,
// then 4 characters that rise evenly from the first value's to the last value's.
class VTRGL_EXPORT TextStops {
public:
    enum Class { Letters = 1, Digits = 4 };

    // width: the key field's width; classes: Letters, or Letters | Digits for part numbers.
    void SetTextStops(const QString &low, const QString &high, int width, int classes);
    // The prefix followed by 4 characters (blank-filled); the caller cuts it to the key's width.
    QString NextTextStop();

    const QString &alphabet() const { return m_alphabet; }

private:
    int digitOf(QChar c) const;
    int numberOf(const QString &piece) const;
    QString pieceOf(int number) const;

    QString m_alphabet;
    QString m_prefix;
    QString m_lowPiece;
    QString m_highPiece;
    int m_lowNumber = 0;
    int m_highNumber = 0;
    int m_step = 0;
    int m_count = 0;
};

} // namespace vtrgl
