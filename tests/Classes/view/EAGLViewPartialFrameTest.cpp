// SPDX-License-Identifier: GPL-3.0-or-later
#include "EAGLViewFixture.h"

namespace {
// Half-transparent, over the picture as the bars are: painted again wherever the frame under it is.
class Veil final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(20, 40, 200, 120)); }
};

// The view's paints: how many, and the last one's region.
class PaintRegions final : public QObject {
public:
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            last = static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};

QImage backingStoreImage(QWidget *widget)
{
    QPaintDevice *store = widget->backingStore()->paintDevice();
    QImage image = static_cast<QImage *>(store)->convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    return image;
}
} // namespace

// A frame that differs from the one before in a part is drawn and painted again in that part only
// (the bars over it are not painted again elsewhere), and the frame and the window then hold what
// drawing and painting the whole of it would: for the grid's own strips and the refined mesh, for the mouse's ring, at the
// grid's edge, and for a change everywhere.
TEST_F(EAGLViewTest, AFramePaintedAgainInPartLeavesTheWindowAsAWholeRepaintWould)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto *veil = new Veil(view.get());
    veil->setGeometry(0, 0, 320, 60);
    veil->show();
    PaintRegions regions(view.get());
    PaintRegions veilPaints(veil);
    view->layoutSubviews();
    // Every pixel of its own colour, so that any misplaced one shows.
    QImage picture(640, 920, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, (y * 3) % 256, (x * y) % 256));
        }
    }
    std::shared_ptr<Goopix> engine = engineFor(picture);
    struct Case {
        const char *name;
        std::function<void()> change;
        std::optional<bool> inPart; // none: either (the refined columns may change)
    };
    auto mouse = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    };
    const Case cases[] = {
        {"a vertex", [&] { engine->vertices()[500].x += 7.0f; }, true},
        {"a vertex pulled far", [&] { engine->vertices()[1000].y -= 40.0f; }, true},
        {"and back", [&] { engine->vertices()[1000].y += 40.0f; }, true},
        {"a vertex at the grid's corner", [&] { engine->vertices()[0].y -= 5.0f; }, true},
        {"two vertices far apart", [&] {
             engine->vertices()[300].x -= 4.0f;
             engine->vertices()[1900].y += 6.0f;
         }, true},
        {"a vertex under the veil", [&] { engine->vertices()[20 * engine->rows() + engine->rows() - 2].x += 6.0f; }, true},
        {"the mouse's drag and its ring", [&] {
             mouse(QEvent::MouseButtonPress, QPointF(150, 250), Qt::LeftButton);
             mouse(QEvent::MouseMove, QPointF(165, 262), Qt::LeftButton);
         }, true},
        {"the ring going", [&] { mouse(QEvent::MouseButtonRelease, QPointF(165, 262), Qt::NoButton); }, true},
        {"the animation value", [&] { engine->setAnimationValue(0.5f); }, false},
        {"back again", [&] { engine->setAnimationValue(1.0f); }, false},
        {"refined in a large window", [&] {
             view->setContentFrame(Size{320.0f, 460.0f});
             view->resize(700, 1000);
             bent_lines::bend(*engine);
         }, false},
        {"a vertex of the refined mesh", [&] { engine->vertices()[700].x += 5.0f; }, true},
        {"one at the refined mesh's edge", [&] { engine->vertices()[engine->rows() * 39 + 3].x += 4.0f; }, std::nullopt},
        {"the same once more", [&] { engine->vertices()[engine->rows() * 39 + 3].x += 1.0f; }, true},
    };
    // The first frame, whole, melted (at 2x the mesh is refined from then on).
    engine->vertices()[1200].x += 2.0f;
    view->drawView();
    while (regions.paints == 0) {
        QCoreApplication::processEvents();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int paints = regions.paints;
        c.change();
        view->drawView();
        QElapsedTimer clock;
        clock.start();
        while (regions.paints == paints && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
        }
        for (int k = 0; k < 5; ++k) {
            QCoreApplication::processEvents();
        }
        ASSERT_GT(regions.paints, paints);
        const bool partial = !(QRegion(view->rect()) - regions.last).isEmpty();
        EXPECT_EQ(partial, c.inPart.value_or(partial)) << "painted " << regions.last.boundingRect().width() << "x"
                                     << regions.last.boundingRect().height();
        if (c.inPart == true && c.name != std::string("a vertex under the veil")) {
            // Far from the veil, the veil is not painted again (once the vertex's rows and columns
            // of cells are refined, where the mesh is).
            int veiled = 0;
            for (const float dx : {3.0f, 1.0f}) {
                veiled = veilPaints.paints;
                engine->vertices()[28 * engine->rows() + 20].x += dx;
                view->drawView();
                const int before = regions.paints;
                while (regions.paints == before && clock.elapsed() < 5000) {
                    QCoreApplication::processEvents();
                }
            }
            EXPECT_EQ(veilPaints.paints, veiled);
        }
        // The frame drawn in part is the frame drawn whole.
        const QImage drawnInPart = view->frameImage().convertToFormat(QImage::Format_RGB32);
        view->setCompare(EAGLView::Compare::Off, 0.25); // the same picture, drawn whole
        const QImage drawnWhole = view->frameImage().convertToFormat(QImage::Format_RGB32);
        view->setCompare(EAGLView::Compare::Off, 0.5);
        view->frameImage(); // drawn whole once more, to go on from
        EXPECT_TRUE(drawnInPart == drawnWhole) << "the frame drawn in part is the one drawn whole";
        const QImage inPart = backingStoreImage(view.get());
        view->repaint();
        const QImage whole = backingStoreImage(view.get());
        ASSERT_EQ(inPart.size(), whole.size());
        EXPECT_TRUE(inPart == whole) << "the window holds what a whole repaint paints";
        // Nothing owed is left for the next case's paint.
        for (QElapsedTimer idle; !idle.isValid() || idle.elapsed() < 50;) {
            if (!idle.isValid()) {
                idle.start();
            }
            QCoreApplication::processEvents();
        }
        if (view->reachRing().radius > 0.0f) {
            continue; // the ring is over the frame
        }
        // And the frame itself, below the veil, is what the window shows.
        QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
        frame.setDevicePixelRatio(1.0);
        const int below = qRound(60 * view->devicePixelRatioF());
        EXPECT_TRUE(frame.copy(0, below, frame.width(), frame.height() - below) ==
                    whole.copy(0, below, whole.width(), whole.height() - below));
    }
}
