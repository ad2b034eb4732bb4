// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/StreamingImageWriter.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// Encodes an opaque picture to a QIODevice one band of rows at a time, through libpng or libjpeg.
// open() checks the size, sets up one codec state and writes the header, writeRows() feeds scan
// lines to whichever state is set, and finish() writes the trailer and drops the state. At most
// one of mPng and mJpeg is set, and mRowsWritten ties the calls together: rows may not run past
// the height, and finish() wants exactly that many. Library failures jump to a setjmp in the
// running method, which hands the stored message to the caller.
void setError(QString *error, const QString &message)
{
    if (error) {
        *error = message;
    }
}

// Room in one JPEG marker segment for the EXIF block after its "Exif\0\0" prefix.
constexpr int kMaxJpegExif = 65533 - 6;
// Compressed bytes gather here before going to the device in one write: 150,000 bytes of output
// make two full writes of 65,536 and a last one of 18,928.
constexpr int kJpegBufferBytes = 64 * 1024;

} // namespace

// libpng and libjpeg report failures by a long jump out of the call: nothing between the jump's
// target and the library call owns memory that a destructor would free.
struct StreamingImageWriter::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QIODevice *device = nullptr;
    bool failed = false;
    char message[256] = {};

    // Also runs when open() gives up early, with one or both pointers still null, which libpng
    // accepts.
    ~Png() { png_destroy_write_struct(&png, &info); }

    static void write(png_structp png, png_bytep data, png_size_t length)
    {
        auto *self = static_cast<Png *>(png_get_io_ptr(png));
        if (self->device->write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length)) {
            // Stored before png_error(), because error() keeps a message that is already there:
            // the caller then reads the device's own reason. A short write counts as a failure
            // too.
            std::snprintf(self->message, sizeof self->message, "%s", qPrintable(self->device->errorString()));
            png_error(png, self->message);
        }
    }
    // Nothing is held back on this side, since write() has already passed its bytes to the device.
    static void flush(png_structp) {}
    // libpng requires that an error handler does not return, so this one leaves by jumping to the
    // setjmp most recently armed on the struct.
    static void error(png_structp png, png_const_charp message)
    {
        auto *self = static_cast<Png *>(png_get_error_ptr(png));
        if (self->message[0] == '\0') {
            std::snprintf(self->message, sizeof self->message, "%s", message);
        }
        png_longjmp(png, 1);
    }
    static void warning(png_structp, png_const_charp) {}
};

struct StreamingImageWriter::Jpeg {
    struct Errors {
        // Must stay the first member: libjpeg hands back a pointer to it, which exitWithError()
        // casts to the whole Errors.
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    struct Destination {
        // First member for the same reason; the cast leads to owner, and from there to the buffer
        // and the device.
        jpeg_destination_mgr base;
        Jpeg *owner;
    };
    jpeg_compress_struct info;
    Errors errors;
    Destination destination;
    QIODevice *device = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kJpegBufferBytes);
    // True once jpeg_create_compress() has returned. Until then info is uninitialised memory that
    // the destructor must not pass to libjpeg.
    bool created = false;

    ~Jpeg()
    {
        if (created) {
            jpeg_destroy_compress(&info);
        }
    }

    // Replaces libjpeg's default handler, which would end the process. A text left by put() wins
    // over libjpeg's own wording.
    static void exitWithError(j_common_ptr info)
    {
        auto *errors = reinterpret_cast<Errors *>(info->err);
        if (errors->message[0] == '\0') {
            (*info->err->format_message)(info, errors->message);
        }
        std::longjmp(errors->jump, 1);
    }
    static void ignoreMessage(j_common_ptr) {}
    // open() has already pointed libjpeg at the empty buffer, so nothing is left to prepare.
    static void initDestination(j_compress_ptr) {}
    static boolean emptyBuffer(j_compress_ptr info)
    {
        Jpeg *self = reinterpret_cast<Destination *>(info->dest)->owner;
        // libjpeg calls this with the buffer full and expects the whole of it to be written,
        // whatever free_in_buffer says at that moment.
        self->put(info, self->buffer.size());
        info->dest->next_output_byte = self->buffer.data();
        info->dest->free_in_buffer = self->buffer.size();
        // TRUE reports the buffer as emptied; FALSE would suspend the compressor.
        return TRUE;
    }
    static void termDestination(j_compress_ptr info)
    {
        Jpeg *self = reinterpret_cast<Destination *>(info->dest)->owner;
        // The last write covers just the filled part: with 60,000 of 65,536 bytes free, 5,536 go
        // out. jpeg_finish_compress() triggers it.
        self->put(info, self->buffer.size() - info->dest->free_in_buffer);
    }
    void put(j_compress_ptr info, size_t bytes)
    {
        if (device->write(reinterpret_cast<const char *>(buffer.data()), qint64(bytes)) != qint64(bytes)) {
            std::snprintf(errors.message, sizeof errors.message, "%s", qPrintable(device->errorString()));
            exitWithError(reinterpret_cast<j_common_ptr>(info));
        }
    }
};

// Defined here because the unique_ptr members need the complete Png and Jpeg to delete them, and
// the header only declares those.
StreamingImageWriter::StreamingImageWriter() = default;
StreamingImageWriter::~StreamingImageWriter() = default;

// Can be called again on the same writer; a picture still in progress is then dropped unfinished.
// After a false result neither state is set, so writeRows() and finish() refuse, though part of a
// header may already be on the device.
bool StreamingImageWriter::open(QIODevice *device, const Settings &settings, QString *error)
{
    mPng.reset();
    mJpeg.reset();
    mRowsWritten = 0;
    mSettings = settings;
    const QSize size = settings.size;
    // isEmpty() is true when either side is zero or negative. The limit per side is libjpeg's and
    // does not apply to PNG.
    if (!device || size.isEmpty() || (settings.format == Format::Jpeg && (size.width() > JPEG_MAX_DIMENSION ||
                                                                          size.height() > JPEG_MAX_DIMENSION))) {
        setError(error,
                 QCoreApplication::translate("StreamingImageWriter", "a picture of %1 × %2 pixels cannot be written")
                     .arg(size.width())
                     .arg(size.height()));
        return false;
    }
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

    if (settings.format == Format::Png) {
        // Stays local until the header is out, so an early return frees it and leaves mPng empty.
        auto png = std::make_unique<Png>();
        png->device = device;
        png->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, png.get(), &Png::error, &Png::warning);
        png->info = png->png ? png_create_info_struct(png->png) : nullptr;
        if (!png->info) {
            setError(error, QCoreApplication::translate("StreamingImageWriter", "out of memory"));
            return false;
        }
        // Both byte arrays are made before the setjmp, so a jump back finds them intact and the
        // return frees them.
        const QByteArray icc = settings.colorSpace.isValid() ? settings.colorSpace.iccProfile() : QByteArray();
        QByteArray iccName = settings.colorSpace.description().toLatin1();
        // The iCCP chunk needs a name that is not empty.
        if (iccName.isEmpty()) {
            iccName = "Custom";
        }
        if (setjmp(png_jmpbuf(png->png))) {
            setError(error, QString::fromLocal8Bit(png->message));
            return false;
        }
        // Turns libpng's benign errors into warnings, which warning() drops, so they do not stop
        // the picture.
        png_set_benign_errors(png->png, 1);
        png_set_write_fn(png->png, png.get(), &Png::write, &Png::flush);
        png_set_IHDR(png->png, png->info, png_uint_32(size.width()), png_uint_32(size.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        if (!icc.isEmpty()) {
            png_set_iCCP(png->png, png->info, iccName.constData(), PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
        }
        // pHYs counts in dots per metre too, so nothing is rounded: 2835 (about 72 per inch) is
        // stored as 2835.
        if (settings.dotsPerMeterX > 0 || settings.dotsPerMeterY > 0) {
            png_set_pHYs(png->png, png->info, png_uint_32(settings.dotsPerMeterX), png_uint_32(settings.dotsPerMeterY),
                         PNG_RESOLUTION_METER);
        }
        if (!settings.exif.isEmpty()) {
            // Written as a chunk of its own after the others, just before the picture data,
            // where Qt's files have it.
            png_unknown_chunk chunk{};
            std::memcpy(chunk.name, "eXIf", 5);
            chunk.data = reinterpret_cast<png_bytep>(const_cast<char *>(settings.exif.constData()));
            chunk.size = size_t(settings.exif.size());
            // Makes png_write_info() emit the chunk after the palette's place, even though an RGB
            // picture has no palette.
            chunk.location = PNG_HAVE_PLTE;
            png_set_keep_unknown_chunks(png->png, PNG_HANDLE_CHUNK_ALWAYS, reinterpret_cast<png_const_bytep>("eXIf"), 1);
            png_set_unknown_chunks(png->png, png->info, &chunk, 1);
        }
        png_write_info(png->png, png->info);
        // Qt's 32-bit rows as they are: B, G, R, X in memory on a little-endian machine.
        if (littleEndian) {
            // Set after png_write_info(), since this describes the rows handed in and not the RGB
            // file declared in the header. The pixel 0xff204060 lies in memory as 60 40 20 ff and
            // goes out as 20 40 60.
            png_set_bgr(png->png);
            png_set_filler(png->png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png->png, 0, PNG_FILLER_BEFORE);
        }
        // Moving the pointer leaves the Png at its address, which libpng holds for its callbacks.
        mPng = std::move(png);
        return true;
    }

    auto jpeg = std::make_unique<Jpeg>();
    jpeg->device = device;
    jpeg_compress_struct &info = jpeg->info;
    // The error handler has to be in place before jpeg_create_compress(), which can already fail.
    info.err = jpeg_std_error(&jpeg->errors.base);
    jpeg->errors.base.error_exit = &Jpeg::exitWithError;
    jpeg->errors.base.output_message = &Jpeg::ignoreMessage;
    jpeg->errors.message[0] = '\0';
    const QByteArray icc = settings.colorSpace.isValid() ? settings.colorSpace.iccProfile() : QByteArray();
    // EXIF data of 65,527 bytes still fits; one byte more and it is left out, while the picture is
    // written all the same.
    const QByteArray exif = !settings.exif.isEmpty() && settings.exif.size() <= kMaxJpegExif
                                ? QByteArray("Exif\0\0", 6) + settings.exif
                                : QByteArray();
    // The resolution as Qt writes it: in whichever unit holds it more exactly.
    const double dpmX = settings.dotsPerMeterX;
    const double dpmY = settings.dotsPerMeterY;
    // Sums how far both axes are from a whole number of dots per inch. For 2835 per metre that is
    // 72.009, so about 0.009 an axis.
    const double diffInch = std::abs(dpmX * 2.54 / 100. - std::round(dpmX * 2.54 / 100.)) +
                            std::abs(dpmY * 2.54 / 100. - std::round(dpmY * 2.54 / 100.));
    // The same per centimetre, times 2.54 to compare on the inch scale. 2835 gives 28.35, about
    // 1.78 in total, so inches win with 72; 2800 gives exactly 28 and centimetres win. A tie goes
    // to centimetres.
    const double diffCm = (std::abs(dpmX / 100. - std::round(dpmX / 100.)) +
                           std::abs(dpmY / 100. - std::round(dpmY / 100.))) * 2.54;
    if (setjmp(jpeg->errors.jump)) {
        setError(error, QString::fromLocal8Bit(jpeg->errors.message));
        return false;
    }
    jpeg_create_compress(&info);
    jpeg->created = true;
    jpeg->destination.base.init_destination = &Jpeg::initDestination;
    jpeg->destination.base.empty_output_buffer = &Jpeg::emptyBuffer;
    jpeg->destination.base.term_destination = &Jpeg::termDestination;
    jpeg->destination.base.next_output_byte = jpeg->buffer.data();
    jpeg->destination.base.free_in_buffer = jpeg->buffer.size();
    jpeg->destination.owner = jpeg.get();
    info.dest = &jpeg->destination.base;
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    // These libjpeg-turbo colour spaces read the 32-bit rows directly and ignore the fourth byte.
    info.in_color_space = littleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // Must follow in_color_space, from which it picks the colour space of the file, and precede
    // the density and quality, which it would reset.
    jpeg_set_defaults(&info);
    if (diffInch < diffCm) {
        info.density_unit = 1;
        info.X_density = UINT16(std::lround(dpmX * 2.54 / 100.));
        info.Y_density = UINT16(std::lround(dpmY * 2.54 / 100.));
    } else {
        info.density_unit = 2;
        info.X_density = UINT16((settings.dotsPerMeterX + 50) / 100);
        info.Y_density = UINT16((settings.dotsPerMeterY + 50) / 100);
    }
    jpeg_set_quality(&info, std::clamp(settings.quality, 0, 100), TRUE);
    // Writes the file's start, so markers can follow from here on, but no later than the first
    // scan line.
    jpeg_start_compress(&info, TRUE);
    // After the JFIF header, as the EXIF standard places it.
    if (!exif.isEmpty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(exif.constData()), unsigned(exif.size()));
    }
    if (!icc.isEmpty()) {
        // Spreads a profile too big for one marker segment over several.
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET *>(icc.constData()), unsigned(icc.size()));
    }
    mJpeg = std::move(jpeg);
    return true;
}

bool StreamingImageWriter::writeRows(const QImage &rows, QString *error)
{
    // A null image fails the format test. With a height of 100 and 64 rows written, a band of 36
    // fits and one of 37 is refused. A refusal keeps the state, so a fitting band can still
    // follow.
    if ((!mPng && !mJpeg) || rows.format() != QImage::Format_RGB32 || rows.width() != mSettings.size.width() ||
        mRowsWritten + rows.height() > mSettings.size.height()) {
        setError(error, QCoreApplication::translate("StreamingImageWriter", "the rows do not fit the picture"));
        return false;
    }
    const int count = rows.height();
    if (mPng) {
        Png &png = *mPng;
        // Armed again in this call, because the setjmp in open() lost its target when open()
        // returned.
        if (setjmp(png_jmpbuf(png.png))) {
            setError(error, QString::fromLocal8Bit(png.message));
            // Comes after the message is copied, as the message lives in the Png. With the state
            // gone, later calls refuse until open() succeeds again.
            mPng.reset();
            return false;
        }
        for (int y = 0; y < count; ++y) {
            png_write_row(png.png, const_cast<png_bytep>(rows.constScanLine(y)));
        }
    } else {
        Jpeg &jpeg = *mJpeg;
        if (setjmp(jpeg.errors.jump)) {
            setError(error, QString::fromLocal8Bit(jpeg.errors.message));
            mJpeg.reset();
            return false;
        }
        for (int y = 0; y < count; ++y) {
            JSAMPROW row = const_cast<JSAMPROW>(rows.constScanLine(y));
            // The destination does not suspend, so a call takes its one row or jumps.
            jpeg_write_scanlines(&jpeg.info, &row, 1);
        }
    }
    mRowsWritten += count;
    return true;
}

bool StreamingImageWriter::finish(QString *error)
{
    // Refusing here also keeps the state, so the missing rows can still be written.
    if ((!mPng && !mJpeg) || mRowsWritten != mSettings.size.height()) {
        setError(error, QCoreApplication::translate("StreamingImageWriter", "the picture is not complete"));
        return false;
    }
    bool ok = true;
    if (mPng) {
        Png &png = *mPng;
        if (setjmp(png_jmpbuf(png.png))) {
            setError(error, QString::fromLocal8Bit(png.message));
            ok = false;
        } else {
            png_write_end(png.png, nullptr);
        }
    } else {
        Jpeg &jpeg = *mJpeg;
        if (setjmp(jpeg.errors.jump)) {
            setError(error, QString::fromLocal8Bit(jpeg.errors.message));
            ok = false;
        } else {
            // Flushes the remaining data through termDestination(), so a full device may show up
            // only here.
            jpeg_finish_compress(&jpeg.info);
        }
    }
    // The states go whether or not the end was written; the device is left open for its owner.
    mPng.reset();
    mJpeg.reset();
    return ok;
}
