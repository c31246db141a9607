// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/thumbstops.h"

#include "vtrgl/core/text.h"

namespace vtrgl {

namespace {

constexpr int lastStop = 99;
constexpr int pieceLength = 4;

QString pieceAt(const QString &text, qsizetype from) {
    return leftCharacters(QStringView(text).mid(from), pieceLength)
        .toString()
        .leftJustified(pieceLength, u' ');
}

} // namespace

void NumberStops::SetNumberStops(double high, double low) {
    m_low = low;
    m_high = high;
    m_step = (high - low) / lastStop;
    m_count = 0;
}

double NumberStops::NextNumberStop() {
    const int k = m_count++;
    // The ends are returned as given: low + 99 x step can fall just short of high, and the
    // caller's truncation would then miss the last record.
    if (k == 0)
        return m_low;
    if (k == lastStop)
        return m_high;
    return m_low + m_step * k;
}

void TextStops::SetTextStops(const QString &low, const QString &high, int width, int classes) {
    m_alphabet.clear();
    for (char16_t code = 1; code <= 255; ++code) {
        const bool digit = code >= u'0' && code <= u'9';
        const bool letter = code >= u'A' && code <= u'Z';
        if ((digit && (classes & Digits)) || (letter && (classes & Letters)))
            m_alphabet.append(QChar(code));
    }
    width = qMax(width, 0);

    const QString lowText = leftCharacters(low, width).toString().leftJustified(width, u' ');
    QString highText = leftCharacters(high, width).toString();
    qsizetype highLength = highText.size();
    while (highLength > 0 && highText.at(highLength - 1) == u' ')
        --highLength;
    if (highLength < width && !m_alphabet.isEmpty()) {
        // So that the last stop lies beyond every value that starts with the shorter one.
        highText = highText.left(highLength) +
                   QString(width + 1 - highLength, m_alphabet.at(m_alphabet.size() - 1));
    } else {
        highText = highText.leftJustified(width, u' ');
    }

    qsizetype differ = 0;
    while (differ < width && lowText.at(differ) == highText.at(differ))
        ++differ;
    // A stop holds whole characters only: half of one would not be stored as it is.
    if (differ > 0 && lowText.at(differ - 1).isHighSurrogate())
        --differ;
    m_prefix = lowText.left(differ);
    m_lowPiece = pieceAt(lowText, differ);
    m_highPiece = pieceAt(highText, differ);
    if (classes & Letters) {
        m_lowPiece = upperCase(m_lowPiece);
        m_highPiece = upperCase(m_highPiece);
    }
    m_lowNumber = numberOf(m_lowPiece);
    m_highNumber = numberOf(m_highPiece);
    m_step = (m_highNumber - m_lowNumber) / lastStop;
    m_count = 0;
}

QString TextStops::NextTextStop() {
    const int k = m_count++;
    if (k == 0)
        return m_prefix + m_lowPiece;
    if (k == lastStop)
        return m_prefix + m_highPiece;
    return m_prefix + pieceOf(m_lowNumber + m_step * k);
}

int TextStops::digitOf(QChar c) const {
    // The number of alphabet characters up to c: an alphabet character's own position, and for
    // any other character (a blank, punctuation) a digit that keeps the pieces in key order.
    int digit = 0;
    for (QChar a : m_alphabet) {
        if (a <= c)
            ++digit;
    }
    return digit;
}

int TextStops::numberOf(const QString &piece) const {
    const int base = int(m_alphabet.size()) + 1;
    int number = 0;
    for (QChar c : piece)
        number = number * base + digitOf(c);
    return number;
}

QString TextStops::pieceOf(int number) const {
    const int base = int(m_alphabet.size()) + 1;
    QString piece(pieceLength, u' ');
    for (int i = pieceLength - 1; i >= 0; --i) {
        const int digit = number % base;
        number /= base;
        // A zero digit is a blank: it sorts below every character of the alphabet.
        if (digit > 0)
            piece[i] = m_alphabet.at(digit - 1);
    }
    return piece;
}

} // namespace vtrgl
