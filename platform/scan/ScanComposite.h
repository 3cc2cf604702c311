#pragma once
// Joins scans into one picture: a grid on a white canvas, each scan stamped
// at the place the cursor rules give, written as a JPEG of quality 70.

#include "scan/ScanError.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

struct ScanGrid {
    int cols = 0;
    int rows = 0;
    bool operator==(const ScanGrid &o) const { return cols == o.cols && rows == o.rows; }
};

class ScanComposite {
public:
    static constexpr int JpegQuality = 70;

    // The grid for n scans (1 x 1, 2 x 1, 2 x 2, 2 x 3, 3 x 3 ...). n below 1
    // gives 0 x 0.
    static ScanGrid gridFor(int n);
    // The canvas: as wide as the first cols scans together, as high as the
    // first rows scans together.
    static QSize canvasSize(const QList<QSize> &scans);
    // Where each scan is stamped, in order. A scan that neither the row
    // cursor nor the column cursor can place goes to 0, 0.
    static QList<QPoint> placements(const QList<QSize> &scans);
    // The composite of the scans (white canvas, scans stamped in order,
    // clipped by the canvas edge). A null image when there is no scan or
    // the canvas size overflows; then *error says why.
    static QImage compose(const QList<QImage> &scans, ScanError *error = nullptr);
    // Loads the scan files in order and composes them. Fails when a file is
    // missing or is not a picture.
    static QImage composeFiles(const QStringList &scanFiles, ScanError *error = nullptr);
    // Writes a picture as a JPEG of quality 70. The file is written beside
    // the target first and renamed over it, so a failure leaves an existing
    // file as it was.
    static bool writeJpeg(const QImage &image, const QString &file, ScanError *error = nullptr);
};
