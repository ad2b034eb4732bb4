// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/PrintController.h"
#include "TestPictures.h"
#include "Classes/app/ShareController.h"
#include "WindowFixture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// File → Print… to a PDF file, read back by poppler's tools: the page holds the melt at the
// printer's resolution, filling the printable area in the picture's shape.
class PrintTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        keepCacheInDocuments();
        launch();
    }
    // Within a step or two of each channel: the melt's drawing and the PDF's colours round.
    static bool near(QColor seen, QColor expected)
    {
        return std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3 &&
               std::abs(seen.blue() - expected.blue()) <= 3;
    }
    // Waits up to a minute for the program and returns what it wrote to standard output. Failures
    // are recorded but do not stop the test, so the result may be empty and callers check it
    // before relying on it.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

} // namespace

TEST_F(PrintTest, APrintedPageHoldsTheMeltAtThePrintersResolutionFittedToThePage)
{
    // Only pdfimages is looked up; pdftoppm, used further down, comes from the same poppler tools.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
        GTEST_SKIP() << "needs poppler-utils (scripts/setup.sh)";
    }
    const QString photo = QDir(documents.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(TestPictures::quadrants(1200, 800).save(photo));
    ASSERT_TRUE(delegate->openFile(photo));

    struct Case {
        const char *name;
        int dpi;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {{"portrait at 150 dpi", 150, QPageLayout::Portrait},
                          {"landscape at 300 dpi", 300, QPageLayout::Landscape}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = QDir(documents.path()).filePath(QStringLiteral("page.pdf"));
        // Both cases write to the same name. Without this, a print that wrote nothing would be
        // judged by the page of the case before.
        QFile::remove(pdf);
        // Shared, because the print ends only after print() has returned, and the printer has to
        // live until then.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setResolution(c.dpi);
        printer->setPageSize(QPageSize(QPageSize::A6));
        printer->setPageOrientation(c.orientation);
        // The printable area without the margins, in pixels at this resolution. Size and
        // orientation must be set by now, as both change it.
        const QSize page = printer->pageLayout().paintRectPixels(c.dpi).size();

        QSignalSpy done(delegate->printController(), &PrintController::printFinished);
        ASSERT_TRUE(delegate->printController()->print(printer));
        // wait() needs a signal that comes after it is called, so this counts on print() returning
        // before the job is finished.
        ASSERT_TRUE(done.wait(60000));
        ASSERT_TRUE(done.first().first().toBool());

        // The one image on the page, at the printer's pixels: as wide as the printable area
        // (the photo is wider than the page is) or as tall, whichever the shape allows.
        const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        const QStringList rows = list.split(u'\n', Qt::SkipEmptyParts);
        // pdfimages prints two heading lines and then one for each image, so three rows mean
        // exactly one image on the page.
        ASSERT_EQ(rows.size(), 3) << list.toStdString();
        const QStringList fields = rows[2].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The columns begin with page, number and type, which puts width and height at 3 and 4.
        const int width = fields[3].toInt(), height = fields[4].toInt();
        // Compares the shapes by cross-multiplying, which avoids division. On a 600 × 850 page
        // 1200 × 850 is more than 800 × 600, so the width is the limit and the height comes to
        // 400. The height is the limit only on a page at least 1.5 times as wide as it is tall.
        const bool widthBound = 1200 * page.height() > 800 * page.width();
        if (widthBound) {
            EXPECT_EQ(width, page.width());
            // The height follows from the shape and is rounded to whole pixels, hence the
            // tolerance of one; the bound side must match exactly.
            EXPECT_NEAR(height, page.width() * 800.0 / 1200.0, 1.0);
        } else {
            EXPECT_EQ(height, page.height());
            EXPECT_NEAR(width, page.height() * 1200.0 / 800.0, 1.0);
        }

        // Drawn by poppler: the quadrants in their places, around the page's middle.
        const QString prefix = QDir(documents.path()).filePath(QStringLiteral("page"));
        // Drawn at the print's own resolution, so the sizes measured above hold in this image too.
        // With -singlefile no page number is added, and the output is simply the prefix with .png.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(c.dpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
        const QImage drawn(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(drawn.isNull());
        const QPoint middle(drawn.width() / 2, drawn.height() / 2);
        // A quarter of the picture away from the middle is the centre of a quadrant: for 600 × 400
        // that is 150 across and 100 down, well clear of the edges where colours blend.
        const int dx = width / 4, dy = height / 4;
        EXPECT_TRUE(near(drawn.pixelColor(middle + QPoint(-dx, -dy)), Qt::red)) << drawn.pixelColor(middle + QPoint(-dx, -dy)).name().toStdString();
        EXPECT_TRUE(near(drawn.pixelColor(middle + QPoint(dx, -dy)), Qt::green)) << drawn.pixelColor(middle + QPoint(dx, -dy)).name().toStdString();
        EXPECT_TRUE(near(drawn.pixelColor(middle + QPoint(-dx, dy)), Qt::blue)) << drawn.pixelColor(middle + QPoint(-dx, dy)).name().toStdString();
        EXPECT_TRUE(near(drawn.pixelColor(middle + QPoint(dx, dy)), Qt::yellow)) << drawn.pixelColor(middle + QPoint(dx, dy)).name().toStdString();
        EXPECT_EQ(drawn.pixelColor(2, 2).name().toStdString(), "#ffffff") << "the margin stays paper";
        // Checked after the finished signal, when the job must have removed any picture file it
        // put in the cache folder.
        EXPECT_TRUE(QDir(ShareController::cacheFolder()).entryList(QDir::Files).isEmpty()) << "no picture left behind";
    }
}
