// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/export/PictureExportJob.h"

// Runs one picture export on a background thread; the progress callback passes its value on as a
// signal and tells the export whether to continue.
PictureExportJob::PictureExportJob(MeshSnapshot mesh, PictureExport::Options options, QObject *parent)
    : QObject(parent), mMesh(std::move(mesh)), mOptions(std::move(options))
{
}

PictureExportJob::~PictureExportJob()
{
    mCancel = true;
    wait();
}

void PictureExportJob::start()
{
    // A finished thread stays joinable until wait() joins it, so start() does nothing before then.
    if (mRunning || mThread.joinable()) {
        return;
    }
    mCancel = false;
    mRunning = true;
    mThread = std::thread([this] {
        const PictureExport::Result result = PictureExport::run(mMesh, mOptions, [this](double done) {
            emit progressed(done);
            return !mCancel;
        });
        mRunning = false;
        emit finished(result);
    });
}

void PictureExportJob::wait()
{
    if (mThread.joinable()) {
        mThread.join();
    }
}
