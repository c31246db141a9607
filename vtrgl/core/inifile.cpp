// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <limits>

namespace vtrgl {

namespace {

QString &pathOverride() {
    static QString path;
    return path;
}

// The file as lines. A line the program does not rewrite goes back as the bytes it was read
// from, so text in another encoding than UTF-8 (8-bit text written by older programs) survives.
struct Document {
    QStringList lines;
    QList<QByteArray> original; // per line; null once the line is new or rewritten
    bool crlf = false;

    void insert(qsizetype at, const QString &line) {
        lines.insert(at, line);
        original.insert(at, QByteArray());
    }
    void append(const QString &line) { insert(lines.size(), line); }
    void replace(qsizetype at, const QString &line) {
        lines[at] = line;
        original[at] = QByteArray();
    }
};

// UTF-8 where the bytes are valid UTF-8, else one character per byte (Latin-1), so that names and
// values stay readable and every byte is accounted for.
QString decoded(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

Document load(const QString &path) {
    Document doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    doc.crlf = bytes.contains("\r\n");
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.isEmpty() && raw.constLast().isEmpty())
        raw.removeLast();
    for (QByteArray &line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isNull())
            line = QByteArray(""); // null marks a rewritten line
        doc.lines.append(decoded(line));
        doc.original.append(line);
    }
    return doc;
}

bool isComment(QStringView trimmed) {
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return QString();
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return QString();
    const QString name = trimmed.mid(1, close - 1).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

bool parseEntry(const QString &line, QString *key, QString *value) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || trimmed.startsWith(u'['))
        return false;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return false;
    *key = trimmed.left(equals).trimmed();
    QString text = trimmed.mid(equals + 1).trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    *value = text;
    return true;
}

// Lines [begin, end) of the first section of that name (after its header); begin < 0 when the
// file has no such section. The first one wins, as a duplicate further down is never read.
std::pair<qsizetype, qsizetype> findSection(const Document &doc, const QString &section) {
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const QString name = sectionName(doc.lines.at(i));
        if (name.isNull() || name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        qsizetype end = i + 1;
        while (end < doc.lines.size() && sectionName(doc.lines.at(end)).isNull())
            ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

qsizetype findKey(const Document &doc, std::pair<qsizetype, qsizetype> range, const QString &key,
                  QString *value = nullptr) {
    const QString wanted = key.trimmed();
    QString name;
    QString text;
    for (qsizetype i = range.first; i >= 0 && i < range.second; ++i) {
        if (parseEntry(doc.lines.at(i), &name, &text) &&
            name.compare(wanted, Qt::CaseInsensitive) == 0) {
            if (value)
                *value = text;
            return i;
        }
    }
    return -1;
}

bool hasLineBreak(const QString &text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

QString storedValue(const QString &value) {
    // Quotes keep surrounding blanks, and a value that is itself quoted, through a read.
    const bool quote = value != value.trimmed() ||
                       (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
    return quote ? u'"' + value + u'"' : value;
}

bool save(const QString &path, const Document &doc) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray eol = doc.crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray bytes;
    for (qsizetype i = 0; i < doc.lines.size(); ++i)
        bytes +=
            (doc.original.at(i).isNull() ? doc.lines.at(i).toUtf8() : doc.original.at(i)) + eol;
    if (file.write(bytes) != bytes.size())
        return false;
    const bool ok = file.commit();
    if (!ok)
        qCWarning(lcVtrgl) << "Cannot write" << path << file.errorString();
    return ok;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path)) {}

QString IniFile::defaultPath() {
    if (!pathOverride().isEmpty())
        return pathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/nimbral.ini");
}

void IniFile::setDefaultPathOverride(const QString &path) {
    pathOverride() = path;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const {
    const Document doc = load(m_path);
    QString text;
    if (findKey(doc, findSection(doc, section), key, &text) < 0)
        return fallback;
    return text;
}

int IniFile::intValue(const QString &section, const QString &key, int fallback) const {
    const Document doc = load(m_path);
    QString text;
    if (findKey(doc, findSection(doc, section), key, &text) < 0)
        return fallback;
    // Like the platform's conversion: the leading number counts, anything after it is ignored.
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'-' || text.at(end) == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
        ++end;
    if (end == digitsStart || end - digitsStart > 12)
        return fallback;
    const qlonglong number = QStringView(text).left(end).toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return fallback;
    return int(number);
}

bool IniFile::contains(const QString &section, const QString &key) const {
    const Document doc = load(m_path);
    return findKey(doc, findSection(doc, section), key) >= 0;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value) const {
    return setValues(section, {{key, value}});
}

bool IniFile::setValues(const QString &section, const QList<Entry> &entries) const {
    const QString sectionTrimmed = section.trimmed();
    if (hasLineBreak(section) || sectionTrimmed.contains(u']'))
        return false;
    for (const Entry &entry : entries) {
        const QString key = entry.first.trimmed();
        if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u'[') ||
            isComment(key) || hasLineBreak(entry.second))
            return false;
    }

    Document doc = load(m_path);
    auto range = findSection(doc, sectionTrimmed);
    if (range.first < 0) {
        if (!doc.lines.isEmpty() && !doc.lines.constLast().trimmed().isEmpty())
            doc.append(QString());
        doc.append(u'[' + sectionTrimmed + u']');
        range = {doc.lines.size(), doc.lines.size()};
    }
    for (const Entry &entry : entries) {
        const QString key = entry.first.trimmed();
        const qsizetype at = findKey(doc, range, key);
        if (at >= 0) {
            // The spelling already in the file stays.
            QString name;
            QString old;
            parseEntry(doc.lines.at(at), &name, &old);
            doc.replace(at, name + u'=' + storedValue(entry.second));
            continue;
        }
        // After the section's last entry, so that blank lines and comments before the next
        // section stay where they are.
        qsizetype insertAt = range.first;
        QString name;
        QString old;
        for (qsizetype i = range.first; i < range.second; ++i) {
            if (parseEntry(doc.lines.at(i), &name, &old))
                insertAt = i + 1;
        }
        doc.insert(insertAt, key + u'=' + storedValue(entry.second));
        ++range.second;
    }
    return save(m_path, doc);
}

} // namespace vtrgl
