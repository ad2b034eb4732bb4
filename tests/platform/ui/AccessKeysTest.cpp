// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/AccessKeys.h"

#include <QKeySequence>

#include <gtest/gtest.h>

// Texts given one after the other in one dialog, and the marks they get.
TEST(AccessKeysTest, EachTextGetsAFreeLetterAWordsFirstBeforeAnyOther)
{
    struct Case {
        QString text;
        QString marked;
    };
    const Case cases[] = {
        {QStringLiteral("Shake sensitivity"), QStringLiteral("&Shake sensitivity")},
        {QStringLiteral("Show the start picture"), QStringLiteral("Show &the start picture")},
        {QStringLiteral("Sta&y"), QStringLiteral("Sta&y")}, // its own mark is kept and taken
        {QStringLiteral("Yes & no"), QStringLiteral("Yes && &no")}, // an ampersand of the text stays one
        {QStringLiteral("Stay"), QStringLiteral("St&ay")}, // no word's first letter is free
        {QStringLiteral("yes"), QStringLiteral("y&es")},
        {QStringLiteral("sty"), QStringLiteral("sty")}, // every letter taken: no mark
    };
    AccessKeys keys;
    for (const Case &c : cases) {
        EXPECT_EQ(keys.mark(c.text).toStdString(), c.marked.toStdString()) << c.text.toStdString();
    }
    // What the marks give the keyboard.
    EXPECT_EQ(QKeySequence::mnemonic(QStringLiteral("Yes && &no")), QKeySequence(Qt::ALT | Qt::Key_N));
}
