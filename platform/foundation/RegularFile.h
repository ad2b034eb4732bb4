// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads whole files that may have been damaged or planted: only a regular file is read (a FIFO,
// a device, a folder or a link to one is refused without waiting on it), and never more than a
// given number of bytes.
class RegularFile {
public:
    // The file's bytes, or none with the reason in `error`. `missing` tells a file that is not
    // there from one that cannot be read.
    static std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *error = nullptr,
                                          bool *missing = nullptr);
};
