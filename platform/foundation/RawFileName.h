// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// File names as the system has them: bytes, which need not be UTF-8. Qt's names are UTF-8, so a
// name that does not decode cannot be opened by it; such a file is reached through a link, in the
// user's private runtime folder, whose own name reads as the file's does (the bytes that do not
// decode shown as U+FFFD) and which points at the file's bytes.
class RawFileName {
public:
    // A name by which Qt opens the file that `name` names: the name itself when it decodes, else
    // the link. Empty when there is no such file or the link cannot be made.
    static QString reachable(const QByteArray &name);
    // Whether the bytes are a name that Qt keeps as it is.
    static bool decodes(const QByteArray &name);
};
