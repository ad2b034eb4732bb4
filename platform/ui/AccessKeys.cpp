// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AccessKeys.h"

QString AccessKeys::mark(const QString &text)
{
    // A mark of its own: an ampersand before a letter or digit ("&&" is an ampersand shown).
    for (int k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == QLatin1Char('&')) {
            if (text[k + 1].isLetterOrNumber()) {
                mTaken.insert(text[k + 1].toLower());
                return text;
            }
            if (text[k + 1] == QLatin1Char('&')) {
                ++k;
            }
        }
    }
    // Ampersands that are text stay text.
    QString plain = text;
    plain.replace(QLatin1Char('&'), QStringLiteral("&&"));
    int chosen = -1;
    for (const bool wordStartsOnly : {true, false}) {
        for (int k = 0; k < text.size() && chosen < 0; ++k) {
            const QChar c = text[k].toLower();
            const bool wordStart = k == 0 || !text[k - 1].isLetterOrNumber();
            if (c.isLetterOrNumber() && (wordStart || !wordStartsOnly) && !mTaken.contains(c)) {
                chosen = k;
            }
        }
    }
    if (chosen < 0) {
        return plain;
    }
    mTaken.insert(text[chosen].toLower());
    // Where the chosen letter lands once earlier ampersands were doubled.
    const int at = chosen + static_cast<int>(text.left(chosen).count(QLatin1Char('&')));
    return plain.insert(at, QLatin1Char('&'));
}
