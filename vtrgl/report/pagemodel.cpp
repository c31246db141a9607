// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/pagemodel.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTemporaryFile>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace vtrgl {

// Keeps the pages of a report as a stream of packed bytes and turns them back into items on
// demand. addPage packs the page filled so far behind the earlier ones and may move the buffer to
// a temporary file; page() finds a page by its offset, in the file below m_fileSize and in the
// buffer from there on. Packing and unpacking must agree byte for byte, so a change to one needs
// the same change in the other. Items hold a font index, so the font list may grow but must not be
// reordered.
QFont ReportFont::font() const {
    QFont f(family);
    // Sized in report units rather than points, so that measuring needs no device and drawing
    // scales with the painter's transformation.
    f.setPixelSize(qMax(1, qRound(points * ReportUnits::perPoint)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QStringList Page::lines() const {
    QList<const PageItem *> texts;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    // Tops are compared exactly, so 100 and 100.5 make two lines. The stable sort keeps texts at
    // the same place in the order they were added.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem *a, const PageItem *b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    qreal top = -1;
    for (const PageItem *item : std::as_const(texts)) {
        // Wrapped texts keep their line breaks, each a line of its own.
        const QStringList parts = item->text.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString part = parts.at(i).trimmed();
            // The first part alone can join the line before it; the parts after a line break start
            // new lines. The isEmpty check keeps the starting value of `top` from mattering.
            if (i == 0 && !out.isEmpty() && item->rect.top() == top)
                out.last() += QStringLiteral("  ") + part;
            else
                out.append(part);
        }
        top = item->rect.top();
    }
    return out;
}

namespace {

// Pages are packed item by item: kind, font, alignment, how each number is held, the numbers,
// then the text. Most numbers are small and whole, so they take two bytes, not eight.
enum Held : quint16 { Short = 0, Whole = 1, Single = 2, Double = 3 };
// Each number takes two bits of the 16-bit `how`, so five use ten of them and at most eight would
// fit.
constexpr int reals = 5; // left, top, width, height, pen

// Appends raw bytes at `used`, which is the model's own counter held by reference. The buffer's
// size is its room, not its content. put and advance check nothing, so reserve must come first.
class Writer {
public:
    Writer(QByteArray &buffer, qint64 &used)
        : m_buffer(buffer)
        , m_used(used) {}
    void reserve(qint64 more) {
        if (m_used + more <= m_buffer.size())
            return;
        // At least doubling the room keeps the number of copies low as pages pile up. The resize
        // may move the data, so a pointer taken from at() before it no longer holds.
        m_buffer.resize(qMax(m_used + more, qint64(m_buffer.size()) * 2));
    }
    template <typename T> void put(T value) {
        std::memcpy(m_buffer.data() + m_used, &value, sizeof value);
        m_used += sizeof value;
    }
    char *at() { return m_buffer.data() + m_used; }
    void advance(qint64 size) { m_used += size; }

private:
    QByteArray &m_buffer;
    qint64 &m_used;
};

// Walks over bytes it does not own, which must outlive it. get and take move on unchecked; callers
// ask has first.
class Reader {
public:
    Reader(const char *data, qint64 size)
        : m_data(data)
        , m_end(data + size) {}
    bool has(qint64 size) const { return m_end - m_data >= size; }
    template <typename T> T get() {
        T value;
        std::memcpy(&value, m_data, sizeof value);
        m_data += sizeof value;
        return value;
    }
    const char *take(qint64 size) {
        const char *at = m_data;
        m_data += size;
        return at;
    }

private:
    const char *m_data;
    const char *m_end;
};

template <typename T> char *put(char *at, T value) {
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

void packItem(Writer &out, const PageItem &item) {
    const qreal values[reals] = {item.rect.x(), item.rect.y(), item.rect.width(),
                                 item.rect.height(), item.pen};
    const qsizetype length = item.text.size();
    // The most an item can take: 6 bytes of kind, font, alignment and `how`, 8 for each number, 5
    // for the length and 2 a character. Ten characters reserve 6 + 40 + 5 + 20 = 71.
    out.reserve(6 + reals * 8 + 5 + length * 2);
    // Written through a plain pointer: this is done for every item of every page.
    char *const start = out.at();
    char *o = put(start, quint8(item.kind));
    o = put(o, item.font);
    o = put(o, item.align);
    // `how` is known only after the numbers are written, so its two bytes are left free here and
    // filled in afterwards.
    char *const howAt = o;
    o += 2;
    quint16 how = 0;
    for (int i = 0; i < reals; ++i) {
        const qreal v = values[i];
        Held held = Double;
        // The range is tested before the cast, as converting a number outside the integer's range
        // is undefined. The narrowest form that gives the value back exactly wins: 1250 takes two
        // bytes, 40000 four as an integer, 0.5 four as a float and 0.1 all eight.
        if (v >= -32768 && v <= 32767 && v == qreal(qint16(v))) {
            o = put(o, qint16(v));
            held = Short;
        } else if (v >= -2e9 && v <= 2e9 && v == qreal(qint32(v))) {
            o = put(o, qint32(v));
            held = Whole;
        } else if (qreal(float(v)) == v) {
            o = put(o, float(v));
            held = Single;
        } else {
            o = put(o, v);
        }
        how |= quint16(held << (2 * i));
    }
    put(howAt, how);
    // Report texts are nearly all Latin-1: one byte a character, else the UTF-16 as it is.
    // The length goes first, seven bits a byte, its lowest bit telling which of the two follows;
    // that bit never changes how many bytes the length takes.
    quint64 head = quint64(length) << 1;
    // The size of the length is needed now because the characters are written behind it before it
    // is known whether they are all narrow. For 100 characters the head is 200, and 200 >> 7
    // leaves 1, so it takes two bytes.
    int headBytes = 1;
    for (quint64 rest = head >> 7; rest != 0; rest >>= 7)
        ++headBytes;
    const char16_t *chars = reinterpret_cast<const char16_t *>(item.text.constData());
    char *narrow = o + headBytes;
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        // A character of 0x100 or more shows in the combined bits, so one test covers four. The
        // loop below then goes through that group singly to find where it stops.
        if ((chars[i] | chars[i + 1] | chars[i + 2] | chars[i + 3]) >= 0x100)
            break;
        narrow[i] = char(chars[i]);
        narrow[i + 1] = char(chars[i + 1]);
        narrow[i + 2] = char(chars[i + 2]);
        narrow[i + 3] = char(chars[i + 3]);
    }
    for (; i < length && chars[i] < 0x100; ++i)
        narrow[i] = char(chars[i]);
    // Stopping early means a character did not fit in a byte. The narrow bytes already written are
    // then overwritten by the full UTF-16 text.
    const bool wide = i < length;
    if (wide)
        head |= 1;
    // Low bits go first, and the high bit of a byte says that another follows: 200 becomes the
    // bytes 200 and 1.
    for (; head >= 0x80; head >>= 7)
        o = put(o, quint8(head | 0x80));
    o = put(o, quint8(head));
    if (wide) {
        std::memcpy(o, chars, size_t(length) * 2);
        o += length * 2;
    } else {
        o += length;
    }
    out.advance(o - start);
}

// Reads the fields in the order packItem wrote them and returns false as soon as the bytes run
// out. The item may be partly filled by then.
bool unpackItem(Reader &in, PageItem &item) {
    if (!in.has(6))
        return false;
    item.kind = PageItem::Kind(in.get<quint8>());
    item.font = in.get<quint8>();
    item.align = in.get<quint16>();
    const quint16 how = in.get<quint16>();
    qreal values[reals] = {};
    for (int i = 0; i < reals; ++i) {
        switch ((how >> (2 * i)) & 3) {
        case Short:
            if (!in.has(2))
                return false;
            values[i] = in.get<qint16>();
            break;
        case Whole:
            if (!in.has(4))
                return false;
            values[i] = in.get<qint32>();
            break;
        case Single:
            if (!in.has(4))
                return false;
            values[i] = in.get<float>();
            break;
        case Double:
            if (!in.has(8))
                return false;
            values[i] = in.get<qreal>();
            break;
        }
    }
    item.rect = QRectF(values[0], values[1], values[2], values[3]);
    item.pen = values[4];
    quint64 head = 0;
    for (int shift = 0;; shift += 7) {
        // The shift limit ends a length whose bytes keep saying that more follow; packItem's room
        // of five bytes stays within it.
        if (!in.has(1) || shift > 35)
            return false;
        const quint8 byte = in.get<quint8>();
        head |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    const qsizetype length = qsizetype(head >> 1);
    if (head & 1) {
        if (!in.has(length * 2))
            return false;
        item.text.resize(length);
        std::memcpy(item.text.data(), in.take(length * 2), size_t(length) * 2);
    } else {
        if (!in.has(length))
            return false;
        item.text = QString::fromLatin1(in.take(length), length);
    }
    return true;
}

} // namespace

PageModel::PageModel()
    : m_pageSize(8.5 * ReportUnits::perInch, 11 * ReportUnits::perInch) {
    // Font 0 exists from the start, so a new PageItem, whose font is 0, has a valid index.
    m_fonts.append(ReportFont());
}

// Defined here, where QTemporaryFile is a complete type, as the unique_ptr needs it to delete the
// file; the header only declares the class.
PageModel::~PageModel() = default;
PageModel::PageModel(PageModel &&other) noexcept = default;
PageModel &PageModel::operator=(PageModel &&other) noexcept = default;

quint8 PageModel::fontIndex(const ReportFont &font) {
    const qsizetype i = m_fonts.indexOf(font);
    if (i >= 0)
        return quint8(i);
    Q_ASSERT(m_fonts.size() < 256);
    m_fonts.append(font);
    return quint8(m_fonts.size() - 1);
}

qreal PageModel::lineHeight(quint8 font) const {
    if (font < m_lineHeights.size() && m_lineHeights.at(font) >= 0)
        return m_lineHeights.at(font);
    // Fonts may have been added since the last measuring. The new places get -1, meaning not yet
    // measured, and the heights already known stay.
    if (m_lineHeights.size() != m_fonts.size())
        m_lineHeights.resize(m_fonts.size(), -1);
    qreal &height = m_lineHeights[font];
    if (height < 0)
        height = QFontMetricsF(m_fonts.at(font).font()).lineSpacing();
    return height;
}

const PageModel::Wrapped &PageModel::wrapped(quint8 font, qreal width, const QString &text) const {
    for (const WrappedKept &kept : std::as_const(m_wrapped))
        if (kept.font == font && kept.width == width && kept.text == text)
            return kept.wrapped;
    QStringList lines;
    const QFont shown = m_fonts.at(font).font();
    // Each paragraph is broken on its own; its lines keep their words whole where they fit.
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, shown);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            any = true;
        }
        layout.endLayout();
        // A paragraph that gives no line still counts as a blank one, so the count matches the
        // joined text.
        if (!any)
            lines.append(QString());
    }
    WrappedKept made{font, width, text, {lines.join(u'\n'), int(lines.size())}};
    constexpr qsizetype kept = 8;
    if (m_wrapped.size() < kept) {
        m_wrapped.append(std::move(made));
        return m_wrapped.last().wrapped;
    }
    // Once eight are kept, the slots are overwritten in turn: the ninth text goes into slot 0, the
    // tenth into slot 1. Being found again does not save a text from its turn.
    WrappedKept &slot = m_wrapped[m_nextWrapped];
    m_nextWrapped = (m_nextWrapped + 1) % kept;
    slot = std::move(made);
    return slot.wrapped;
}

// Drops the pages, the file and the incomplete mark, and lets a new file be tried after a failure.
// Page size, title, fonts, measured heights and wrapped texts stay for the next run.
void PageModel::clear() {
    m_last = Page();
    m_filling = false;
    m_offsets.clear();
    m_buffer.clear();
    m_used = 0;
    m_fileSize = 0;
    m_file.reset();
    m_fileFailed = false;
    m_recent.clear();
    m_incomplete = false;
}

// The reference returned is the same m_last on each call, so one kept from an earlier call now
// shows the new page.
Page &PageModel::addPage() {
    if (m_filling) {
        pack(m_last);
        // The next page reuses the list's room: pages of a run are much alike.
        m_last.items.clear();
    }
    m_filling = true;
    return m_last;
}

void PageModel::pack(const Page &page) {
    // The offset counts from the start of the whole stream, not of the buffer, so it stays right
    // when the buffer moves to the file.
    m_offsets.append(m_fileSize + m_used);
    Writer out(m_buffer, m_used);
    out.reserve(4);
    out.put(quint32(page.items.size()));
    for (const PageItem &item : page.items)
        packItem(out, item);
    // Tested after a whole page, so a page lies either entirely in the file or entirely in the
    // buffer; unpack relies on that.
    if (m_used > m_memoryBound)
        spill();
}

void PageModel::spill() {
    if (m_fileFailed)
        return;
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open()) {
            // Without a file the pages stay in memory: a big report is better than none.
            qCWarning(lcVtrgl) << "no temporary file for report pages:" << m_file->errorString();
            m_file.reset();
            m_fileFailed = true;
            return;
        }
    }
    // Reading pages back moves the file position, hence the seek. The flush makes a write error
    // show here, while the buffer still holds the bytes.
    if (!m_file->seek(m_fileSize) || m_file->write(m_buffer.constData(), m_used) != m_used ||
        !m_file->flush()) {
        qCWarning(lcVtrgl) << "report pages not written:" << m_file->errorString();
        // Whatever part went out is written again from the buffer, if ever.
        m_fileFailed = true;
        // The file is kept, since pages spilled earlier are still read from it. m_used is
        // unchanged, so later pages gather in memory behind these.
        return;
    }
    // The counters move only after the write succeeded. The buffer keeps its room and is filled
    // again from its beginning.
    m_fileSize += m_used;
    m_used = 0;
}

qsizetype PageModel::spilledPages() const {
    // Offsets rise, so those below m_fileSize are the spilled pages: with offsets 0, 900 and 2000
    // and 2000 bytes in the file, two.
    return std::lower_bound(m_offsets.cbegin(), m_offsets.cend(), m_fileSize) - m_offsets.cbegin();
}

Page PageModel::page(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < pageCount());
    Page page;
    // This is the page still being filled. It is copied as it stands and not put among the recent
    // pages, because it can still change.
    if (index == m_offsets.size()) {
        page = m_last;
    } else {
        const auto hit = std::find_if(m_recent.cbegin(), m_recent.cend(),
                                      [index](const auto &kept) { return kept.first == index; });
        if (hit != m_recent.cend()) {
            page = hit->second;
        } else {
            page = unpack(index);
            // The preview paints the same page over and over, and steps back and forth.
            constexpr qsizetype kept = 4;
            // The page read in longest ago goes, even if it was asked for again since.
            if (m_recent.size() == kept)
                m_recent.removeFirst();
            m_recent.append({index, page});
        }
    }
    // Stamped after the unmarked copy was kept, so a page taken from m_recent does not gather a
    // second mark.
    stamp(page);
    return page;
}

Page PageModel::unpack(qsizetype index) const {
    const qint64 start = m_offsets.at(index);
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets.at(index + 1) : m_fileSize + m_used;
    QByteArray read;
    const char *data = nullptr;
    if (start >= m_fileSize) {
        data = m_buffer.constData() + (start - m_fileSize);
    } else {
        if (m_file->seek(start))
            read = m_file->read(end - start);
        if (read.size() != end - start) {
            qCWarning(lcVtrgl) << "report page" << index + 1
                               << "not read back:" << m_file->errorString();
            return {};
        }
        data = read.constData();
    }
    Reader in(data, end - start);
    Page page;
    if (!in.has(4))
        return page;
    const quint32 count = in.get<quint32>();
    page.items.resize(count);
    // The list has its full length beforehand. If an item is cut short, the ones after it stay
    // default, empty texts, and the page is still returned.
    for (PageItem &item : page.items) {
        if (!unpackItem(in, item)) {
            qCWarning(lcVtrgl) << "report page" << index + 1 << "cut short";
            break;
        }
    }
    return page;
}

QString PageModel::incompleteText() {
    return QCoreApplication::translate("vtrgl::Report",
                                       "INCOMPLETE REPORT - not every record was printed");
}

void PageModel::markIncomplete() {
    if (m_incomplete)
        return;
    m_incomplete = true;
    ReportFont stamp;
    stamp.bold = true;
    stamp.points = 10;
    // The font is added here because stamp() is const and cannot extend the font list.
    m_stampFont = fontIndex(stamp);
}

void PageModel::stamp(Page &page) const {
    // Packed pages are never rewritten: the mark goes on each page as it is read back.
    if (!m_incomplete)
        return;
    const qreal margin = 0.25 * ReportUnits::perInch;
    PageItem item;
    item.font = m_stampFont;
    item.align = Qt::AlignHCenter | Qt::AlignTop;
    // On a page 8500 wide the margin is 250, so the text is centred in 8000 units, starting 125
    // from the top.
    item.rect = QRectF(margin, margin / 2, m_pageSize.width() - 2 * margin, 200);
    item.text = incompleteText();
    page.items.append(item);
}

QString PageModel::text() const {
    QStringList out;
    for (qsizetype i = 0; i < pageCount(); ++i) {
        if (i > 0)
            out.append(QStringLiteral("\f"));
        // Going through page() includes the incomplete mark, so the text of an unfinished run
        // carries it on each page too.
        out += page(i).lines();
    }
    return out.join(u'\n');
}

} // namespace vtrgl
