// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/PropertyList.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reads files of the document store ahead of need, each on a thread of its own, so that a start
// reads and parses its saved melt while the window and OpenGL are being set up. A later read of
// the store takes a prefetched file only when the file is still the one that was read (the same
// file, size and modification time); otherwise it reads it again. Each prefetched file is handed
// out once.
class DocumentPrefetch {
public:
    // Starts reading these files of the Documents folder.
    static void start(const QStringList &names);

    struct Result {
        std::optional<PropertyList> list;
        QString error;
    };
    // The prefetched read of path, waiting for it when it is still under way; none when path was
    // not prefetched, was already taken, or has changed since.
    static std::optional<Result> take(const QString &path);
};
