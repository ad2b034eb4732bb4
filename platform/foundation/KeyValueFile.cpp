// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/KeyValueFile.h"

#include "platform/foundation/RegularFile.h"

#include <QStringDecoder>

// Splits settings text into entries, in one pass over its lines. Too many bytes, text that is not
// UTF-8 or a NUL character fail the whole input, while a faulty line is only noted in `problems`
// and skipped. read() gets the bytes through RegularFile and passes them to parse(), so both
// follow the same rules.
std::optional<std::vector<KeyValueFile::Entry>> KeyValueFile::parse(const QByteArray &bytes, QStringList *problems,
                                                                    QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<std::vector<Entry>> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    if (bytes.size() > kMaxBytes) {
        return fail(QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
    }
    // Stateless makes a character cut off at the end of the bytes an error, instead of keeping it
    // for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        return fail(QStringLiteral("not UTF-8 text"));
    }
    // A byte order mark left in place would become part of the first key, or hide a '#' or '['
    // there.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    auto note = [&](int line, const QString &what) {
        if (problems) {
            problems->append(QStringLiteral("line %1: %2").arg(line).arg(what));
        }
    };

    std::vector<Entry> entries;
    bool inOtherSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Trimming also drops the '\r' of files with Windows line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString section = line.mid(1, line.size() - 2).trimmed();
            // Set anew at each section line, in any letter case, so a later "[general]" lets keys
            // count again.
            inOtherSection = section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0;
            if (inOtherSection) {
                note(number, QStringLiteral("keys under the section [%1] are ignored").arg(section));
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // -1 means there is no '=' and 0 that nothing stands before it. As this comes before the
        // section test, malformed lines in ignored sections are noted too.
        if (equals <= 0) {
            note(number, QStringLiteral("not a key=value line"));
            continue;
        }
        if (inOtherSection) {
            continue;
        }
        Entry entry;
        entry.key = line.left(equals).trimmed();
        // Only the first '=' divides the line: "a=b=c" gives the key "a" and the value "b=c".
        entry.value = line.mid(equals + 1).trimmed();
        entry.line = number;
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        // Spaces inside the quotes survive, since trimming came first.
        if (entry.value.size() >= 2 && entry.value.startsWith(QLatin1Char('"')) && entry.value.endsWith(QLatin1Char('"'))) {
            entry.value = entry.value.mid(1, entry.value.size() - 2);
        }
        // A repeated key gives one entry for each line, in file order; choosing between them is
        // left to the caller.
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<KeyValueFile::Entry>> KeyValueFile::read(const QString &path, QStringList *problems,
                                                                   QString *error, bool *missing)
{
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxBytes, error, missing);
    if (!bytes) {
        return std::nullopt;
    }
    QString why;
    auto entries = parse(*bytes, problems, &why);
    // The reasons from parse() do not name the file, so the path is put in front here.
    if (!entries && error) {
        *error = QStringLiteral("%1: %2").arg(path, why);
    }
    return entries;
}
