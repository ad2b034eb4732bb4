// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// Access keys for the controls of one dialog whose texts come without them: each text gets the
// first letter not yet taken in the dialog, a word's first letter before any other. A text that
// has one keeps it. The texts themselves are unchanged but for the mark.
class AccessKeys {
public:
    QString mark(const QString &text);

private:
    QSet<QChar> mTaken;
};
