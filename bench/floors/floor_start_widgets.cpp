// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a start: a Qt Widgets hello-world that exits once its first frame is painted.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {
class Hello : public QLabel {
public:
    Hello() : QLabel(QStringLiteral("Hello")) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Hello hello;
    hello.resize(320, 460);
    hello.show();
    return app.exec();
}
