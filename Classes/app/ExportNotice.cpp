// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/app/ExportNotice.h"

#include "platform/ui/FileManagerLink.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Lays a bar over the foot of a window, outside any layout, and keeps it there. The constructor
// fills it, watches the window and shows it; later resizes reach place through eventFilter. The
// close button and the timer both end in close, which deletes the notice, so a pointer kept
// elsewhere can go stale.
ExportNotice::ExportNotice(const QString &file, QWidget *window) : QFrame(window), mFile(file)
{
    setObjectName(QStringLiteral("exportNotice"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    auto *text = new QLabel(tr("Exported “%1”.").arg(QFileInfo(file).fileName()), this);
    text->setObjectName(QStringLiteral("exportNoticeText"));
    row->addWidget(text, 1);
    auto *show = new QPushButton(tr("Show in Folder"), this);
    show->setObjectName(QStringLiteral("showInFolderButton"));
    row->addWidget(show);
    auto *copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName(QStringLiteral("copyExportButton"));
    row->addWidget(copy);
    auto *dismiss = new QToolButton(this);
    dismiss->setText(QStringLiteral("×"));
    dismiss->setAccessibleName(tr("Close"));
    row->addWidget(dismiss);
    connect(show, &QPushButton::clicked, this, [this] { FileManagerLink::show(mFile); });
    connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(mFile); });
    connect(dismiss, &QToolButton::clicked, this, &QWidget::close);
    QTimer::singleShot(kShownMs, this, &QWidget::close);
    window->installEventFilter(this);
    place();
    // Clicking a button leaves the keyboard focus where it was; Tab still reaches both.
    show->setFocusPolicy(Qt::TabFocus);
    copy->setFocusPolicy(Qt::TabFocus);
    // Qualified because the local button named show hides the method.
    QFrame::show();
    raise();
}

void ExportNotice::place()
{
    QWidget *window = parentWidget();
    adjustSize();
    // In a window 320 wide, a hint of 250 gives 280 at x 20, and a hint of 400 is cut to 304 at x
    // 8.
    const int width = std::min(window->width() - 16, std::max(sizeHint().width(), 280));
    resize(width, sizeHint().height());
    move((window->width() - width) / 2, window->height() - height() - 12);
}

bool ExportNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}
