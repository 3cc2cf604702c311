/*
 * Drives a SANE scanner through a library loaded at run time. load resolves the entry points once
 * into the Sane struct; start initialises SANE and lists the devices, and end exits it, so each
 * public call brackets its work between the two. acquireToFile opens the kept or first device,
 * asks for colour mode and reads one frame in 64 KiB chunks. It converts the frame through
 * frameImage and saves it through a temporary file renamed over the target. Failures are recorded
 * in m_error, and the result codes tell callers when to read it.
 */
#include "scan/Scanner.h"

#include "dialogs/Dialogs.h"
#include "settings/UserValues.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLibrary>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <csignal>
#include <cstring>
#include <vector>

// The entry points of the SANE library, resolved once when it is loaded.
struct Scanner::Sane {
    QLibrary library;
    decltype(&::sane_init) init = nullptr;
    decltype(&::sane_exit) exit = nullptr;
    decltype(&::sane_get_devices) getDevices = nullptr;
    decltype(&::sane_open) open = nullptr;
    decltype(&::sane_close) close = nullptr;
    decltype(&::sane_get_option_descriptor) optionDescriptor = nullptr;
    decltype(&::sane_control_option) controlOption = nullptr;
    decltype(&::sane_start) start = nullptr;
    decltype(&::sane_get_parameters) getParameters = nullptr;
    decltype(&::sane_read) read = nullptr;
    decltype(&::sane_cancel) cancel = nullptr;
    decltype(&::sane_strstatus) strstatus = nullptr;

    // Falls back to the numeric status when the library has no status text function or returns no
    // text.
    QString statusText(SANE_Status status) const
    {
        const char *text = strstatus ? strstatus(status) : nullptr;
        return text ? QString::fromLocal8Bit(text) : QStringLiteral("SANE status %1").arg(int(status));
    }
};

namespace {

QString descriptionOf(const SANE_Device *d)
{
    // Missing fields become empty strings and simplified() collapses the leftover spaces, so no
    // vendor, model "X" and type "flatbed" read "X flatbed".
    const QString text = QStringLiteral("%1 %2 %3").arg(QString::fromLocal8Bit(d->vendor ? d->vendor : ""),
                                                        QString::fromLocal8Bit(d->model ? d->model : ""),
                                                        QString::fromLocal8Bit(d->type ? d->type : ""));
    return text.simplified();
}

// The devices of a started SANE.
QList<ScanDevice> listDevices(decltype(&::sane_get_devices) getDevices, SANE_Status *status)
{
    QList<ScanDevice> out;
    const SANE_Device **list = nullptr;
    *status = getDevices(&list, SANE_FALSE);
    if (*status != SANE_STATUS_GOOD || !list)
        return out;
    // The SANE list ends with a null pointer; it is only read here, and the names are copied into
    // QStrings before SANE is ended.
    for (int i = 0; list[i]; ++i)
        out.append({QString::fromLocal8Bit(list[i]->name), descriptionOf(list[i])});
    return out;
}

// Sets the scan mode to colour where the device offers it.
void chooseColourMode(SANE_Handle handle, decltype(&::sane_get_option_descriptor) describe,
                      decltype(&::sane_control_option) control)
{
    SANE_Int count = 0;
    // Option 0 holds the number of options, so the search runs from 1 up to that count.
    if (control(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *d = describe(handle, i);
        if (!d || !d->name || std::strcmp(d->name, SANE_NAME_SCAN_MODE) != 0)
            continue;
        // The first option named as the scan mode ends the search: if it is not a settable string
        // list, the device keeps its current mode.
        if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST
            || !SANE_OPTION_IS_SETTABLE(d->cap))
            return;
        for (const SANE_String_Const *mode = d->constraint.string_list; *mode; ++mode) {
            if (QString::fromLatin1(*mode).compare(QLatin1String(SANE_VALUE_SCAN_MODE_COLOR), Qt::CaseInsensitive) == 0) {
                // The buffer is at least the option's declared size, which the backend reads, and
                // zero-padded so the copied mode name stays terminated.
                QByteArray value(qMax<int>(d->size, int(std::strlen(*mode)) + 1), '\0');
                std::memcpy(value.data(), *mode, std::strlen(*mode));
                SANE_Int info = 0;
                control(handle, i, SANE_ACTION_SET_VALUE, value.data(), &info);
                return;
            }
        }
        // A mode list without a colour entry also ends the search.
        return;
    }
}


}  // namespace

QImage Scanner::frameImage(const ScanFrame &p, QString *why)
{
    // Lets the rest of the function write reasons without checking for a caller that passed no
    // string.
    QString ignored;
    if (!why)
        why = &ignored;
    const QByteArray &bytes = p.bytes;
    const int bpl = p.bytesPerLine;
    const int width = p.width;
    int height = p.lines;
    if (bpl <= 0 || width <= 0) {
        *why = QStringLiteral("The scanner sent an empty frame.");
        return {};
    }
    // The bytes a row of the format needs at least.
    qint64 rowBytes = 0;
    // Minimum row bytes by format: 100 line-art pixels need (100 + 7) / 8 = 13 bytes, and 100
    // colour pixels at depth 16 need 100 * 3 * 2 = 600. Any other combination leaves 0 and is
    // refused.
    if (!p.colour && p.depth == 1)
        rowBytes = (qint64(width) + 7) / 8;
    else if (p.depth == 8 || p.depth == 16)
        rowBytes = qint64(width) * (p.colour ? 3 : 1) * (p.depth / 8);
    if (rowBytes == 0) {
        *why = QStringLiteral("The scanner sent a frame this program cannot read (%1, depth %2).")
                   .arg(p.colour ? QStringLiteral("colour") : QStringLiteral("grey"))
                   .arg(p.depth);
        return {};
    }
    // A row may be padded beyond rowBytes, but a shorter row is refused.
    if (bpl < rowBytes) {
        *why = QStringLiteral("The scanner sent rows of %1 bytes for %2 pixels.").arg(bpl).arg(width);
        return {};
    }
    // Hand scanners do not know the height before the end.
    if (height < 0 || qint64(height) * bpl > bytes.size())
        height = int(bytes.size() / bpl);
    if (height <= 0) {
        *why = QStringLiteral("The scanner sent no image data.");
        return {};
    }
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    QImage image;
    if (!p.colour && p.depth == 1) {
        // Line art: bits packed from the most significant one, 1 is black.
        image = QImage(width, height, QImage::Format_Mono);
        // Index 0 is white and index 1 black, matching the frame's bits, so each row can be copied
        // unchanged.
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * bpl, size_t(rowBytes));
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
    if (!p.colour && p.depth == 8) {
        image = QImage(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * bpl, size_t(width));
        return image;
    }
    if (!p.colour && p.depth == 16) {
        image = QImage(width, height, QImage::Format_Grayscale16);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * bpl, size_t(width) * 2);
        return image;
    }
    if (p.colour && p.depth == 8) {
        image = QImage(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * bpl, size_t(width) * 3);
        return image;
    }
    if (p.colour && p.depth == 16) {
        // 16-bit samples in the machine's byte order; opaque.
        image = QImage(width, height, QImage::Format_RGBX64);
        for (int y = 0; y < height; ++y) {
            const uchar *in = data + qint64(y) * bpl;
            auto *out = reinterpret_cast<quint16 *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c)
                    out[4 * x + c] = qFromUnaligned<quint16>(in + 6 * x + 2 * c);
                out[4 * x + 3] = 0xFFFF;
            }
        }
        return image;
    }
    return {};
}

QString Scanner::defaultLibraryName() { return QStringLiteral("libsane.so.1"); }

Scanner::Scanner(const QString &libraryName, UserValues *values)
    : m_libraryName(libraryName.isEmpty() ? defaultLibraryName() : libraryName), m_values(values)
{
}

// Defined here, where Sane is a complete type, so the unique_ptr can destroy it.
Scanner::~Scanner() = default;

void Scanner::fail(int number, const QString &description) { m_error = {number, description}; }

bool Scanner::load()
{
    if (m_sane)
        return true;
    // A library that failed once is not tried again; its failure stands.
    if (m_loadTried) {
        m_error = m_loadError;
        return false;
    }
    // Set before any attempt, so both a failed load and a missing entry point count as tried.
    m_loadTried = true;
    auto sane = std::make_unique<Sane>();
    sane->library.setFileName(m_libraryName);
    if (!sane->library.load()) {
        fail(ScanError::ScannerFailure, QStringLiteral("The scanner library %1 cannot be loaded: %2")
                                            .arg(m_libraryName, sane->library.errorString()));
        m_loadError = m_error;
        return false;
    }
    bool all = true;
    // Every name is resolved even after a miss; all records whether any of them came back null.
    auto resolve = [&](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(sane->library.resolve(name));
        all = all && entry;
    };
    resolve(sane->init, "sane_init");
    resolve(sane->exit, "sane_exit");
    resolve(sane->getDevices, "sane_get_devices");
    resolve(sane->open, "sane_open");
    resolve(sane->close, "sane_close");
    resolve(sane->optionDescriptor, "sane_get_option_descriptor");
    resolve(sane->controlOption, "sane_control_option");
    resolve(sane->start, "sane_start");
    resolve(sane->getParameters, "sane_get_parameters");
    resolve(sane->read, "sane_read");
    resolve(sane->cancel, "sane_cancel");
    resolve(sane->strstatus, "sane_strstatus");
    if (!all) {
        fail(ScanError::ScannerFailure,
             QStringLiteral("The library %1 is not a SANE scanner library.").arg(m_libraryName));
        m_loadError = m_error;
        return false;
    }
    // Only a complete set of entry points is kept; on failure the partly filled Sane is destroyed
    // when this function returns.
    m_sane = std::move(sane);
    return true;
}

Scanner::Availability Scanner::start(QList<ScanDevice> *list)
{
    // Clears the previous error, so lastError reflects only this call.
    m_error = {};
    list->clear();
    if (!load())
        return NoLibrary;
    SANE_Int version = 0;
    const SANE_Status status = m_sane->init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        fail(ScanError::ScannerFailure, QStringLiteral("SANE cannot start: %1").arg(m_sane->statusText(status)));
        return InitFailed;
    }
    // Set only after init succeeds, so end() calls exit only for a started SANE, even when no
    // device is listed afterwards.
    m_started = true;
    SANE_Status listed = SANE_STATUS_GOOD;
    *list = listDevices(m_sane->getDevices, &listed);
    if (list->isEmpty()) {
        // An empty list with a good status means no device is connected; a failing status is
        // reported with its text.
        fail(ScanError::ScannerFailure, listed == SANE_STATUS_GOOD
                                            ? QStringLiteral("No scanner is connected.")
                                            : QStringLiteral("The scanners cannot be listed: %1")
                                                  .arg(m_sane->statusText(listed)));
        return NoDevice;
    }
    return Available;
}

void Scanner::end()
{
    // m_started is only true once m_sane exists, so the pointer is valid here.
    if (m_started)
        m_sane->exit();
    m_started = false;
}

Scanner::Availability Scanner::availability()
{
    QList<ScanDevice> list;
    const Availability a = start(&list);
    end();
    return a;
}

QList<ScanDevice> Scanner::devices()
{
    QList<ScanDevice> list;
    start(&list);
    end();
    return list;
}

QString Scanner::chosenSource() const
{
    if (m_values)
        return m_values->get(QLatin1String(SourceSection), QLatin1String(SourceValue));
    return m_chosen;
}

bool Scanner::selectSource(Dialogs &dialogs)
{
    // devices() starts and ends SANE itself, so SANE is not running while the dialog is open.
    const QList<ScanDevice> list = devices();
    if (list.isEmpty())
        return false;
    QStringList items;
    int current = -1;
    const QString kept = chosenSource();
    for (const ScanDevice &d : list) {
        if (d.name == kept)
            current = int(items.size());
        items << (d.description.isEmpty() ? d.name : QStringLiteral("%1 (%2)").arg(d.description, d.name));
    }
    const int chosen = dialogs.listChoice(QStringLiteral("Select Source"), items, current);
    // A negative choice counts as a cancel, and the range check also refuses an index past the
    // list.
    if (chosen < 0 || chosen >= list.size())
        return false;
    const QString name = list.at(chosen).name;
    if (m_values) {
        // A failed save leaves the kept device as it was and reports FileAccess.
        if (!m_values->set(QLatin1String(SourceSection), QLatin1String(SourceValue), name)) {
            fail(ScanError::FileAccess, QStringLiteral("The chosen scanner cannot be kept in the user's settings."));
            return false;
        }
    } else {
        m_chosen = name;
    }
    return true;
}


int Scanner::acquireToFile(const QString &file)
{
    // A backend's reader writes frames into a pipe that a cancel closes;
    // the write must fail with EPIPE, not kill the process by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    m_error = {};
    const QFileInfo target(file);
    if (!target.absoluteDir().exists()) {
        fail(ScanError::PathNotFound,
             QStringLiteral("The scan cannot be written: the folder %1 does not exist.")
                 .arg(QDir::toNativeSeparators(target.absolutePath())));
        return Failed;
    }
    QList<ScanDevice> list;
    // Ender is declared before Closer, so it is destroyed after it on every return: the device
    // handle is cancelled and closed before SANE exits.
    struct Ender {
        Scanner *scanner;
        ~Ender() { scanner->end(); }
    } ender{this};
    if (start(&list) != Available)
        return Failed;
    // start returned Available, so the list holds at least one device; the kept device is used
    // only while it is still listed, otherwise the first one.
    QString device = list.first().name;
    const QString kept = chosenSource();
    for (const ScanDevice &d : list)
        if (d.name == kept)
            device = kept;

    SANE_Handle handle = nullptr;
    SANE_Status status = m_sane->open(device.toLocal8Bit().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        fail(ScanError::ScannerFailure,
             QStringLiteral("The scanner %1 cannot be opened: %2").arg(device, m_sane->statusText(status)));
        return Failed;
    }
    // Declared right after a successful open, so every later return cancels and closes the handle.
    struct Closer {
        Sane *sane;
        SANE_Handle handle;
        bool wholeFrame = false;
        ~Closer()
        {
            // Backends stop their reader thread with an asynchronous cancel;
            // stopped inside malloc it leaves the allocator locked and the
            // process hangs at a later thread's end. A scan ended before its
            // last byte gives the reader a moment to reach a blocking write.
            if (!wholeFrame)
                QThread::msleep(100);
            sane->cancel(handle);
            sane->close(handle);
        }
    } closer{m_sane.get(), handle};

    // Colour is requested before start, so the parameters read after start describe a frame in
    // that mode.
    chooseColourMode(handle, m_sane->optionDescriptor, m_sane->controlOption);

    status = m_sane->start(handle);
    // A cancelled start returns Cancelled without setting m_error.
    if (status == SANE_STATUS_CANCELLED)
        return Cancelled;
    if (status != SANE_STATUS_GOOD) {
        fail(ScanError::ScannerFailure,
             QStringLiteral("The scanner %1 cannot start: %2").arg(device, m_sane->statusText(status)));
        return Failed;
    }
    SANE_Parameters params{};
    status = m_sane->getParameters(handle, &params);
    if (status != SANE_STATUS_GOOD) {
        fail(ScanError::ScannerFailure,
             QStringLiteral("The scanner %1 gives no image size: %2").arg(device, m_sane->statusText(status)));
        return Failed;
    }
    QByteArray bytes;
    // Reserves the whole frame when the height is known; without lines the array grows as data
    // arrives.
    if (params.lines > 0 && params.bytes_per_line > 0)
        bytes.reserve(qsizetype(params.lines) * params.bytes_per_line);
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        // Each read gives up to 64 KiB; a good read of zero length simply loops again.
        status = m_sane->read(handle, buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF) {
            // Only a frame read to its end skips the pause before the cancel in Closer.
            closer.wholeFrame = true;
            break;
        }
        if (status == SANE_STATUS_CANCELLED)
            return Cancelled;
        if (status != SANE_STATUS_GOOD) {
            fail(ScanError::ScannerFailure,
                 QStringLiteral("The scan failed: %1").arg(m_sane->statusText(status)));
            return Failed;
        }
        bytes.append(reinterpret_cast<const char *>(buffer.data()), length);
    }
    // The format is checked only after the whole frame has been read; single-channel red, green or
    // blue frames of multi-pass scanners are refused.
    if (params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB) {
        fail(ScanError::ScannerFailure,
             QStringLiteral("The scanner sends its colours in separate passes, which this program cannot read."));
        return Failed;
    }
    ScanFrame frame;
    frame.colour = params.format == SANE_FRAME_RGB;
    frame.depth = params.depth;
    frame.width = params.pixels_per_line;
    frame.lines = params.lines;
    frame.bytesPerLine = params.bytes_per_line;
    // QByteArray shares its data, so the frame does not duplicate the scan bytes.
    frame.bytes = bytes;
    QString why;
    const QImage image = frameImage(frame, &why);
    if (image.isNull()) {
        // The reason from frameImage becomes the description under the scanner failure number.
        fail(ScanError::ScannerFailure, why);
        return Failed;
    }
    // Written beside the file and renamed over it: a failed write leaves no
    // half-written scan behind.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
        // The image format comes from the lower-case suffix, so "scan.PNG" is written as PNG.
        QImageWriter writer(&out, target.suffix().toLower().toLatin1());
        if (writer.write(image)) {
            if (out.commit())
                return Ok;
            why = out.errorString();
        } else {
            why = writer.errorString();
            // Discards the temporary file; an existing target stays as it was.
            out.cancelWriting();
        }
    } else {
        why = out.errorString();
    }
    // Every path that did not commit ends here, with the reason taken from the file or the writer.
    fail(ScanError::FileAccess,
         QStringLiteral("The scan cannot be written to %1: %2").arg(QDir::toNativeSeparators(file), why));
    return Failed;
}
