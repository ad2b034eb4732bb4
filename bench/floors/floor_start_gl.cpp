// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a start with a picture: Qt Widgets and a surfaceless EGL / OpenGL ES 1.1 context
// (no web engine, no multimedia), a 1024 x 1024 texture, the grid's strips drawn once and read
// back, and the window painted with the frame; the program exits after that first paint.
#include "BareGl.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
class Frame : public QWidget {
public:
    Frame()
    {
        resize(320, 460);
        mContext = bare::makeContext();
        bare::makeFramebuffer(mContext, 320, 460);
        std::vector<unsigned char> texels(1024 * 1024 * 4);
        for (size_t k = 0; k < texels.size(); ++k) {
            texels[k] = static_cast<unsigned char>((k * 2654435761u) >> 24);
        }
        mTexture = bare::makeTexture(texels.data());
        mImage = QImage(320, 460, QImage::Format_RGBA8888);
        bare::drawFrame(mStrips, mTexture, 320, 460, mImage.bits());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawImage(0, 0, mImage);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bare::Context mContext;
    bare::Strips mStrips;
    GLuint mTexture = 0;
    QImage mImage;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Frame frame;
    frame.show();
    return app.exec();
}
