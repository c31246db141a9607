// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/band.h"

#include "vtrgl/core/picture.h"

#include <array>

namespace vtrgl {

namespace ReportPicture {

namespace {
// The picture's letter, without blanks and a leading "@", in lower case.
QChar kind(QStringView picture) {
    // Asked for every field shown: pictures seldom start with a blank.
    QStringView p = !picture.isEmpty() && !picture.front().isSpace() ? picture : picture.trimmed();
    if (p.startsWith(u'@'))
        p = p.mid(1);
    // A picture of only blanks or a lone "@" gives the null character, which matches no letter
    // below and so counts as a number picture for whole numbers.
    if (p.isEmpty())
        return QChar();
    const char16_t c = p.front().unicode();
    if (c >= 0x80)
        return p.front().toLower();
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'N' is 0x4E and becomes 0x6E,
    // 'n'. This is why "N4" and "n4" are treated alike.
    return c >= u'A' && c <= u'Z' ? QChar(char16_t(c | 0x20)) : QChar(c);
}
} // namespace

QString format(const Decimal &value, QStringView picture) {
    return Picture::formatNumber(value, picture);
}

namespace {
QString wholeNumber(qint64 value, QStringView picture, bool trimmed) {
    // The date and time branches narrow the value to 32 bits. A text picture cuts the digits from
    // the right: 12345 by "s3" becomes "123". Every other letter, and no letter at all, is left to
    // the number pictures.
    switch (kind(picture).unicode()) {
    case u'd':
        return Picture::formatDate(qint32(value), picture);
    case u't':
        return Picture::formatTime(qint32(value), picture);
    case u's':
        return format(QString::number(value), picture);
    default:
        return trimmed ? Picture::formatNumberTrimmed(Decimal::fromInt(value), picture)
                       : Picture::formatNumber(value, picture);
    }
}
} // namespace

QString format(qint64 value, QStringView picture) {
    return wholeNumber(value, picture, false);
}

QString shown(const Decimal &value, QStringView picture) {
    return Picture::formatNumberTrimmed(value, picture);
}

QString shown(qint64 value, QStringView picture) {
    // The flag only affects the number branch, so dates, times and texts still need their blanks
    // removed here.
    return wholeNumber(value, picture, true).trimmed();
}

QString shown(const QString &value, QStringView picture) {
    // The cut comes before the trim, so leading blanks use up width: "  abcdef" by "s4" is cut to
    // "  ab" and shown as "ab".
    return format(value, picture).trimmed();
}

QString format(const QString &value, QStringView picture) {
    if (kind(picture) != u's')
        return value;
    // A report shows its columns by a few pictures: their widths are read once.
    struct Width {
        QString picture;
        int width = 0;
        bool ok = false;
    };
    // In initial thread storage, as the number pictures' cache (vtrgl/core/picture.cpp).
    [[gnu::tls_model("initial-exec")]] static thread_local struct {
        std::array<Width, 8> widths;
        qsizetype next = 0;
    } kept;
    const Width *found = nullptr;
    for (const Width &width : kept.widths) {
        // A null picture marks a slot that has not been filled yet.
        if (!width.picture.isNull() && width.picture == picture) {
            found = &width;
            break;
        }
    }
    if (!found) {
        Width &width = kept.widths[kept.next];
        // The slots are filled in turn and the ninth distinct picture replaces the first. Being
        // per thread, the cache needs no lock.
        kept.next = (kept.next + 1) % qsizetype(kept.widths.size());
        QStringView p = picture.trimmed();
        // For "@s35" this leaves "35". If what follows the s is not a plain number, ok stays false
        // and the text is returned uncut; that result is kept too.
        p = p.mid(p.indexOf(QLatin1Char('s'), 0, Qt::CaseInsensitive) + 1);
        width.width = p.toInt(&width.ok);
        width.picture = picture.toString();
        found = &width;
    }
    return found->ok ? value.left(found->width) : value;
}

Qt::Alignment alignment(QStringView picture) {
    // Dates and times go left although they are made from whole numbers.
    return kind(picture) == u'n' ? Qt::AlignRight : Qt::AlignLeft;
}

} // namespace ReportPicture

Band::Band(PageModel &model, qreal height)
    : m_model(model)
    , m_height(height)
    , m_items(model.takeSpareItems()) {
    if (m_items.capacity() == 0)
        m_items.reserve(8);
}

// A list still shared with a copy of this band is not detached and is not handed back.
Band::~Band() {
    // A run makes a band for every record: the next one takes the list over, with its room.
    if (m_items.isDetached())
        m_model.keepSpareItems(m_items);
}

Band &Band::font(const ReportFont &font) {
    const quint8 index = m_model.fontIndex(font);
    // The cached height belongs to the old font, so it is dropped only when the index really
    // changes.
    if (index != m_font)
        m_lineHeight = -1;
    m_font = index;
    return *this;
}

qreal Band::lineHeight() const {
    if (m_lineHeight < 0)
        m_lineHeight = m_model.lineHeight(m_font);
    return m_lineHeight;
}

Band &Band::text(qreal x, qreal y, qreal width, const QString &text, Qt::Alignment align) {
    PageItem item;
    item.font = m_font;
    item.align = quint16(align | Qt::AlignTop);
    // The item takes the font and line height of this moment, so font() has to be called before
    // the texts it is meant for.
    item.rect = QRectF(x, y, width, lineHeight());
    item.text = text;
    m_items.append(std::move(item));
    return *this;
}

qreal Band::wrapped(qreal x, qreal y, qreal width, const QString &text) {
    const PageModel::Wrapped &wrapped = m_model.wrapped(m_font, width, text);
    // Three lines of height 160 take 480. The band's own height is not raised; the caller has to
    // use the returned value for that.
    const qreal height = wrapped.count * lineHeight();
    PageItem item;
    item.font = m_font;
    item.align = quint16(Qt::AlignLeft | Qt::AlignTop);
    item.rect = QRectF(x, y, width, height);
    item.text = wrapped.lines;
    m_items.append(std::move(item));
    return height;
}

Band &Band::line(qreal x1, qreal y1, qreal x2, qreal y2, qreal pen) {
    PageItem item;
    item.kind = PageItem::Kind::Line;
    // The rectangle holds two end points, not an area: a level line has height 0 and a rising one
    // a negative height.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    item.pen = pen;
    m_items.append(std::move(item));
    return *this;
}

Band &Band::box(const QRectF &rect, qreal pen) {
    PageItem item;
    item.kind = PageItem::Kind::Box;
    item.rect = rect;
    item.pen = pen;
    m_items.append(std::move(item));
    return *this;
}

} // namespace vtrgl
