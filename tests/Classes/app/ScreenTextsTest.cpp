// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPictures.h"

#include "platform/graphics/Image.h"
#include "platform/ui/LocalizedStrings.h"
#include "platform/ui/MoveAndScaleDialog.h"

#include <QLabel>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace TestPictures;

// Wraps the hint of the move and scale dialog with QTextLayout, once per language and width, and
// fails when a line has fewer than eight characters. The language comes from an environment
// variable, so the strings are reloaded after it is set and again after it is removed.
TEST(MoveAndScaleHint, NoLineOfTheHintIsAStrayPieceAtThePhonesWidth)
{
    // The dialog over the 320-point screen, in each language: every wrapped line of the hint
    // holds words, never a lone "-)." or the like.
    for (const char *language : {"en", "de"}) {
        SCOPED_TRACE(language);
        qputenv("GOOPIX_LANGUAGE", language);
        LocalizedStrings::reload();
        MoveAndScaleDialog dialog(Image(quadrants(640, 480)), QStringLiteral("Cancel"));
        dialog.resize(320, 460);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *hint = dialog.findChild<QLabel *>(QStringLiteral("moveScaleHint"));
        ASSERT_NE(hint, nullptr);
        // The label's own width after the resize comes first; the fixed widths move the breaks to
        // other words.
        for (int width : {hint->contentsRect().width(), 300, 280, 240}) {
            SCOPED_TRACE(width);
            QTextLayout layout(hint->text(), hint->font());
            QTextOption option(Qt::AlignCenter);
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            QStringList lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // The width decides where the line ends, so it must be set before textLength() is
                // read.
                line.setLineWidth(width);
                // Trimmed, because a space at the break would count towards the eight characters.
                lines << hint->text().mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
            for (const QString &line : lines) {
                EXPECT_GE(line.size(), 8) << lines.join(" / ").toStdString();
            }
        }
    }
    qunsetenv("GOOPIX_LANGUAGE");
    LocalizedStrings::reload();
}
