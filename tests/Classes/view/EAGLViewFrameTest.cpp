// SPDX-License-Identifier: GPL-3.0-or-later
#include "EAGLViewFixture.h"

TEST_F(EAGLViewTest, ALargerViewShowsTheContentFrameScaledAndConvertsTouchesBack)
{
    auto engine = engineFor(solid(320, 460, QColor(201, 11, 11)));
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(640, 920);
    view->resetOrientation();
    EXPECT_EQ(view->frameSize().width, 320.0f);
    EXPECT_FLOAT_EQ(view->placement().scale(), 2.0f);
    EXPECT_NEAR(view->contentPoint(QPointF(200, 100)).x(), 100.0, 1e-3);
    EXPECT_NEAR(view->contentPoint(QPointF(200, 100)).y(), 50.0, 1e-3);
    // The picture covers the whole framebuffer at its device pixels.
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->size(), QSize(640, 920));

    // A wider view keeps the shape and centres it on a black background.
    view->resize(1000, 920);
    const auto wide = view->getUIImage();
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), QSize(640, 920));
    EXPECT_NEAR(view->contentPoint(QPointF(180, 0)).x(), 0.0, 1e-3);
}

TEST_F(EAGLViewTest, ALargeViewDrawsFromTheKeptPhotoWhenThe1024TextureIsNotEnough)
{
    // Stripes that the 1024² texture cannot hold at 4000 pixels wide.
    QImage stripes(4000, 3000, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        const QRgb c = (x / 4) % 2 ? qRgb(250, 250, 250) : qRgb(5, 5, 5);
        for (int y = 0; y < stripes.height(); ++y) {
            stripes.setPixel(x, y, c);
        }
    }
    const QString file = documents.path() + QStringLiteral("/stripes.png");
    ASSERT_TRUE(stripes.save(file));
    auto engine = Goopix::initWithView(view.get(), Image(stripes));
    engine->setKeptSource(KeptPhoto::Source{file, {}, {}, {}});
    view->setMelter(engine);
    EXPECT_EQ(engine->displayTextureSide(), 0) << "the phone's size needs no more";

    // How far a capture strays from the photo itself scaled to the same size, along one row.
    auto error = [&stripes](const QImage &image) {
        const QImage ideal = stripes.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int row = image.height() / 2;
        double sum = 0.0;
        for (int x = 0; x < image.width(); ++x) {
            sum += std::abs(qRed(image.pixel(x, row)) - qRed(ideal.pixel(x, row)));
        }
        return sum / image.width();
    };
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(1600, 2300);
    const auto blurred = view->getUIImage();
    ASSERT_TRUE(blurred);
    ASSERT_TRUE(view->displayTexture()->isPending());
    view->displayTexture()->waitForPending();
    EXPECT_GT(engine->displayTextureSide(), Goopix::kTextureSide);
    EXPECT_NE(engine->displayTexture(), 0u);
    const auto sharp = view->getUIImage();
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), blurred->size());
    EXPECT_LT(error(*sharp), 0.5 * error(*blurred));

    // A new engine does not inherit it.
    auto next = engineFor(solid(32, 32, Qt::gray));
    EXPECT_EQ(next->displayTexture(), 0u);
}

// A larger texture asked for one picture is never made from another's photo: here the photo on
// disk becomes a new picture's before the work reads it (undoing that picture later showed the
// earlier melt in the new photo). Once the picture's own photo is back, it is drawn from it.
TEST_F(EAGLViewTest, ALargerTextureIsMadeOnlyFromThePicturesOwnPhoto)
{
    const auto photo = [this](const char *name, QColor colour) {
        const QString file = documents.path() + QString::fromLatin1(name);
        EXPECT_TRUE(solid(2000, 2875, colour).save(file));
        return file;
    };
    const QString red = photo("/red.png", QColor(231, 21, 21));
    const QString blue = photo("/blue.png", QColor(21, 21, 231));
    view->setContentFrame(Size{320.0f, 460.0f});
    auto first = Goopix::initWithView(view.get(), Image(solid(2000, 2875, QColor(231, 21, 21))));
    first->setKeptSource(KeptPhoto::Source{red, {}, {}, {}});
    view->setMelter(first);
    KeptPhoto::waitForWrites();

    // The queue is busy while the view asks for the first picture's larger texture, and the
    // second picture's photo is kept meanwhile.
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    DocumentWriteQueue::shared().run([started](QString *) {
        started.wait();
        return true;
    });
    view->resize(1600, 2300);
    ASSERT_TRUE(view->getUIImage());
    ASSERT_TRUE(view->displayTexture()->isPending());
    auto second = Goopix::initWithView(view.get(), Image(solid(2000, 2875, QColor(21, 21, 231))));
    second->setKeptSource(KeptPhoto::Source{blue, {}, {}, {}});
    view->makeContextCurrent();
    second->prepareTexture();
    go.set_value();
    view->displayTexture()->waitForPending();
    EXPECT_EQ(first->displayTexture(), 0u) << "made from the second picture's photo";

    // The second picture on screen, then the first again with its photo put back.
    view->setMelter(second);
    ASSERT_TRUE(view->getUIImage());
    view->displayTexture()->waitForPending();
    EXPECT_NE(second->displayTexture(), 0u);
    const PropertyList *firstTexture = first->textureDirectory().value(QStringLiteral("TextureData"));
    ASSERT_TRUE(firstTexture);
    KeptPhoto::keep(KeptPhoto::Source{red, {}, {}, {}}, firstTexture->toData(), first->textureDirectory());
    view->setMelter(first);
    ASSERT_TRUE(view->getUIImage());
    view->displayTexture()->waitForPending();
    ASSERT_NE(first->displayTexture(), 0u);
    const auto shown = view->getUIImage();
    ASSERT_TRUE(shown);
    const QRgb middle = shown->pixel(shown->width() / 2, shown->height() / 2);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qBlue(middle), 60);
}

TEST_F(EAGLViewTest, AFrameThatChangesNothingIsShownWithoutDrawingIt)
{
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    view->displayIfNeeded();
    const int drawn = view->framesDrawn();
    const int shown = view->framesPresented();
    const QImage before = view->frameImage();

    view->drawView();
    view->displayIfNeeded();
    EXPECT_EQ(view->framesDrawn(), drawn) << "same grid, same texture";
    EXPECT_EQ(view->framesPresented(), shown + 1);
    EXPECT_EQ(view->frameImage(), before);

    // Any change at all is drawn: one vertex by a hundredth of a point, the wobble, the projection.
    struct Change {
        const char *name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a vertex", [&] { engine->vertices()[500].x += 0.01f; }},
        {"the animation value", [&] { engine->setAnimationValue(0.5f); }},
        {"the projection", [&] { view->setRenderFrame(Rect{1.0f, 0.0f, 320.0f, 460.0f}); }},
        {"a new picture", [&] { engine = engineFor(solid(320, 460, QColor(201, 101, 51))); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const int drawnBefore = view->framesDrawn();
        c.apply();
        view->drawView();
        view->displayIfNeeded();
        EXPECT_EQ(view->framesDrawn(), drawnBefore + 1);
    }
}

TEST_F(EAGLViewTest, FramesAreReadIntoThePaintedImageInTheWindowsFormatAtAnyScale)
{
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        view->setContentScaleFactor(scale);
        view->layoutSubviews();
        auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
        const QImage &frame = view->frameImage();
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_EQ(frame.size(), QSize(qRound(320 * scale), qRound(460 * scale)));
        const uchar *pixels = frame.constBits();
        engine->vertices()[500].x += 1.0f;
        view->drawView();
        EXPECT_EQ(view->frameImage().constBits(), pixels) << "the next frame lands in the same pixels";
        EXPECT_EQ(view->frameImage().pixelColor(10, 10), QColor(201, 101, 51));
    }
}

TEST_F(EAGLViewTest, AShownFrameIsReadStraightIntoTheWindowPixelForPixel)
{
    // At the screen's device pixel ratio: the suite runs this at 1 and, with QT_SCALE_FACTOR=2, at 2.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const qreal ratio = view->devicePixelRatioF();
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    view->layoutSubviews();
    QImage picture(320, 460, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x % 256, y < 230 ? 220 : 20, (x * y) % 256));
        }
    }
    auto engine = engineFor(picture);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine->vertices()[500 + 41 * k].x += 7.0f; // a melt: every frame differs from the last
        const int straight = view->framesReadStraight();
        view->drawView();
        QElapsedTimer clock;
        clock.start();
        while (view->framesReadStraight() == straight && clock.elapsed() < 5000) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(view->framesReadStraight(), straight + 1) << "the paint read the frame into the window";
        // What the window's backing store holds, in device pixels.
        QPaintDevice *store = view->backingStore()->paintDevice();
        ASSERT_EQ(store->devType(), QInternal::Image);
        QImage shown = static_cast<QImage *>(store)->convertToFormat(QImage::Format_RGB32);
        // The same frame read from GL once more, on its own.
        QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1.0);
        frame.setDevicePixelRatio(1.0);
        ASSERT_EQ(shown.size(), QSize(qRound(320 * ratio), qRound(460 * ratio)));
        ASSERT_EQ(frame.size(), shown.size());
        EXPECT_TRUE(shown == frame) << "the window shows the frame bit for bit";
        EXPECT_GT(frame.pixelColor(int(5 * ratio), int(20 * ratio)).green(), 180) << "upright";
        EXPECT_LT(frame.pixelColor(int(5 * ratio), int(440 * ratio)).green(), 60) << "upright";
    }
}

TEST_F(EAGLViewTest, AGrabOfTheShownViewHasTheFrameThoughItIsNotReadIntoTheWindow)
{
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->layoutSubviews();
    auto engine = engineFor(solid(320, 460, QColor(201, 101, 51)));
    engine->vertices()[500].x += 9.0f;
    view->drawView();
    const int straight = view->framesReadStraight();
    // A grab paints into a pixmap of its own: the frame is read into the view's image and drawn.
    QImage grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(view->framesReadStraight(), straight);
    QImage frame = view->frameImage().convertToFormat(QImage::Format_RGB32);
    grabbed.setDevicePixelRatio(1.0);
    frame.setDevicePixelRatio(1.0);
    EXPECT_TRUE(grabbed == frame);
}

// At the phone's size a cell is already about 8 pixels: the frame is the grid's own strips,
// as drawn here by hand, to the bit.
TEST_F(EAGLViewTest, AtThePhonesSizeTheFrameIsTheGridsOwnStrips)
{
    auto engine = engineFor(bent_lines::picture(320, 460, 20, 3));
    bent_lines::bend(*engine);
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->size(), QSize(320, 460));

    EAGLContext::setCurrentContext(view->context().get());
    GLuint framebuffer = 0, renderbuffer = 0;
    oes::glGenFramebuffersOES(1, &framebuffer);
    oes::glGenRenderbuffersOES(1, &renderbuffer);
    oes::glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    oes::glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
    oes::glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, 320, 460);
    oes::glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
    glViewport(0, 0, 320, 460);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 320, 460, 0, -1, 1); // upside down, so the rows read back from the top
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, engine->imgTexture());
    glColor4f(1, 1, 1, 1);
    std::vector<Vertex> positions(2 * static_cast<size_t>(engine->columns()));
    std::vector<Vertex> texCoords(positions.size());
    for (int j = 0; j + 1 < engine->rows(); ++j) {
        const int count = engine->makeStripCol(j, positions.data());
        engine->makeTexStripCol(j, texCoords.data());
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), positions.data());
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), texCoords.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    QImage strips(320, 460, QImage::Format_RGBA8888);
    glReadPixels(0, 0, 320, 460, GL_RGBA, GL_UNSIGNED_BYTE, strips.bits());
    oes::glDeleteFramebuffersOES(1, &framebuffer);
    oes::glDeleteRenderbuffersOES(1, &renderbuffer);
    EXPECT_TRUE(capture->convertToFormat(QImage::Format_RGBX8888) == strips.convertToFormat(QImage::Format_RGBX8888));
}

// In a 1300 × 1900 window the grid's cells are some 33 pixels: the lines the melt bent are
// still curves there, their sharpest turn over 12 pixels at most half their turn over 75.
TEST_F(EAGLViewTest, ALargeWindowShowsBentLinesAsSmoothCurves)
{
    auto engine = engineFor(bent_lines::picture(3000, 4000, 100, 8));
    view->getUIImage();
    bent_lines::bend(*engine);
    view->setContentFrame(Size{320.0f, 460.0f});
    view->resize(1300, 1900);
    const auto capture = view->getUIImage();
    ASSERT_TRUE(capture);
    ASSERT_EQ(capture->width(), 1300);
    ASSERT_TRUE(engine->refinedMesh());
    EXPECT_GE(engine->refinedMesh()->factor(), 4);
    const double spacing = 100.0 * capture->height() / 4000.0;
    const bent_lines::Turns turns = bent_lines::turnsOf(*capture, spacing / 2, spacing, 12.0, 75.0);
    EXPECT_GE(turns.lines, 38);
    EXPECT_GE(turns.bent, 4);
    EXPECT_LE(turns.ratio, 0.5) << turns.sharpest << "° over 12 pixels against " << turns.over << "° over 75";
    std::printf("capture %dx%d: %d lines, %d bent; worst: %.2f deg over 12 px, %.2f deg over 75 px, ratio %.3f\n",
                capture->width(), capture->height(), turns.lines, turns.bent, turns.sharpest, turns.over,
                turns.ratio);
}
