/*
 * Lays scans out in a grid and paints them onto a white canvas made from a generated one-bit BMP,
 * and can save the result as a JPEG. gridFor picks columns and rows from the number of scans,
 * canvasSize sums the leading scans' widths and heights by that grid, and placements moves cursors
 * over the scans to give each one a corner. compose chains these three, and composeFiles loads the
 * files first. A failure fills the optional ScanError and returns a null image or false.
 */
#include "scan/ScanComposite.h"

#include "scan/BmpGen.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace {

// The rounded square root the column cursor restarts from.
int roundedRoot(int n) { return int(std::lround(std::sqrt(double(n)))); }

bool setError(ScanError *error, int number, const QString &text)
{
    if (error)
        *error = {number, text};
    return false;
}

}  // namespace

ScanGrid ScanComposite::gridFor(int n)
{
    if (n < 1)
        return {};
    const double s = std::sqrt(double(n));
    const int r = roundedRoot(n);
    const double over = s - r;
    ScanGrid g;
    // Adds a row when the root lies just above a whole number: 5 scans give 2.236, rounded to 2,
    // so 3 rows of 2 columns, while 3 scans give 1.732, rounded to 2, a negative excess and 2 x 2.
    // Two scans are the exception and lie side by side in one row.
    g.rows = r + ((over > 0.01 && over < 0.51 && n != 2) ? 1 : 0);
    g.cols = n == 2 ? 2 : r;
    return g;
}

QSize ScanComposite::canvasSize(const QList<QSize> &scans)
{
    const ScanGrid g = gridFor(int(scans.size()));
    // Summed in 64 bits, so wide or many scans are detected as overflowing instead of wrapping.
    qint64 w = 0, h = 0;
    for (int k = 0; k < scans.size(); ++k) {
        if (k < g.cols)
            w += scans.at(k).width();
        if (k < g.rows)
            h += scans.at(k).height();
    }
    // Sizes beyond 32 bits come back as -1; compose reports them.
    return QSize(w > INT_MAX ? -1 : int(w), h > INT_MAX ? -1 : int(h));
}

QList<QPoint> ScanComposite::placements(const QList<QSize> &scans)
{
    QList<QPoint> out;
    if (scans.isEmpty())
        return out;
    const QSize canvas = canvasSize(scans);
    const int r = roundedRoot(int(scans.size()));
    // The x cursor runs along the first row; the y and left cursors fill the
    // later rows, c counting the places left in the current one.
    qint64 x = scans.first().width();
    qint64 y = scans.first().height();
    qint64 left = 0;
    int c = r;
    out.append(QPoint(0, 0));
    for (int k = 1; k < scans.size(); ++k) {
        const QSize s = scans.at(k);
        // Three 100 x 50 scans give a 200 x 100 canvas and r = 2: the second goes to 100, 0, which
        // fills the first row, and the third to 0, 50 on the row below.
        if (x < canvas.width()) {
            out.append(QPoint(int(x), 0));
            x += s.width();
        } else if (y < canvas.height()) {
            out.append(QPoint(int(left), int(y)));
            if (c > 1) {
                --c;
                left += s.width();
            } else {
                c = r;
                y += s.height();
                left = 0;
            }
            // Raises the y cursor to at least the height of the scan just placed.
            if (y < s.height())
                y = s.height();
        } else {
            // Neither cursor has room: the painter's default place.
            out.append(QPoint(0, 0));
        }
    }
    return out;
}

QImage ScanComposite::compose(const QList<QImage> &scans, ScanError *error)
{
    if (scans.isEmpty()) {
        setError(error, ScanError::InvalidArgument, QStringLiteral("There is no scan to join."));
        return {};
    }
    QList<QSize> sizes;
    for (const QImage &s : scans)
        sizes << s.size();
    const QSize size = canvasSize(sizes);
    if (size.width() < 0 || size.height() < 0) {
        setError(error, ScanError::Overflow, QStringLiteral("Overflow"));
        return {};
    }
    ScanError bmpError;
    // The size has already passed the 32-bit check, so a failure here passes on MakeMono's own
    // error.
    const QByteArray bmp = BmpGen::MakeMono(0xFFFFFF, size.width(), size.height(), &bmpError);
    if (bmp.isEmpty()) {
        if (error)
            *error = bmpError;
        return {};
    }
    QImage canvas = QImage::fromData(bmp, "BMP");
    if (canvas.isNull()) {
        setError(error, ScanError::InvalidPicture,
                 QStringLiteral("The canvas of %1 x %2 pixels cannot be made.").arg(size.width()).arg(size.height()));
        return {};
    }
    // The loaded canvas is one bit deep; converting it lets the stamped scans keep their colours
    // instead of two palette entries.
    canvas = canvas.convertToFormat(QImage::Format_RGB32);
    const QList<QPoint> at = placements(sizes);
    QPainter painter(&canvas);
    // Later scans are drawn over earlier ones where their places overlap, and the painter clips
    // whatever falls past the canvas edge.
    for (int k = 0; k < scans.size(); ++k)
        painter.drawImage(at.at(k), scans.at(k));
    painter.end();
    return canvas;
}

QImage ScanComposite::composeFiles(const QStringList &scanFiles, ScanError *error)
{
    QList<QImage> scans;
    for (const QString &file : scanFiles) {
        // Existence is checked first, so a missing file and an unreadable one give different error
        // numbers; the first failing file stops the whole composition.
        if (!QFileInfo::exists(file)) {
            setError(error, ScanError::FileNotFound,
                     QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(file)));
            return {};
        }
        QImage image(file);
        if (image.isNull()) {
            setError(error, ScanError::InvalidPicture,
                     QStringLiteral("Invalid picture: %1").arg(QDir::toNativeSeparators(file)));
            return {};
        }
        scans << image;
    }
    return compose(scans, error);
}

bool ScanComposite::writeJpeg(const QImage &image, const QString &file, ScanError *error)
{
    const QFileInfo target(file);
    if (!target.absoluteDir().exists())
        return setError(error, ScanError::PathNotFound,
                        QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(target.absolutePath())));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return setError(error, ScanError::FileAccess,
                        QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(image)) {
        // Discards the temporary file, so the target is left untouched.
        out.cancelWriting();
        return setError(error, ScanError::FileAccess,
                        QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(file), writer.errorString()));
    }
    if (!out.commit())
        return setError(error, ScanError::FileAccess,
                        QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(file), out.errorString()));
    return true;
}
