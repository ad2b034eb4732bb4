// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A small settings file of `key=value` lines, read strictly and without surprises: UTF-8 text of
// at most kMaxBytes, blank lines and comments (a line starting with '#' or ';') skipped, spaces
// around keys and values dropped, a value in double quotes taken without them. A "[General]"
// line is allowed (Qt writes one); keys under any other section are ignored. Values are never
// decoded further, and nothing about them is ever reported: they may be secrets.
class KeyValueFile {
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;

    struct Entry {
        QString key;
        QString value;
        int line = 0;
    };

    // The entries in file order, or none with the reason in `error` (not UTF-8, too large).
    // Lines that were skipped are described in `problems`, by line number.
    static std::optional<std::vector<Entry>> parse(const QByteArray &bytes, QStringList *problems = nullptr,
                                                   QString *error = nullptr);
    // The same for a file; only a regular file is read. `missing` tells a file that is not there.
    static std::optional<std::vector<Entry>> read(const QString &path, QStringList *problems = nullptr,
                                                  QString *error = nullptr, bool *missing = nullptr);
};
