#pragma once
// Helpers of the report tests: text and page count of a PDF through poppler's tools.

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace reporttest {

// Text of a PDF (all pages, or one 1-based page) in its printed line order,
// whitespace runs collapsed to one blank.
inline QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000))
        return QString();
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

inline QString pdfInfo(const QString &pdf);

inline int pdfPageCount(const QString &pdf)
{
    const QString out = pdfInfo(pdf);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What pdfinfo says of a PDF (page count, page size...).
inline QString pdfInfo(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// First page of a PDF as an image at the given resolution.
inline QImage pdfImage(const QString &pdf, const QString &dir, int dpi = 40)
{
    const QString prefix = dir + QStringLiteral("/page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(30000))
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

// Number of clearly red pixels of an image.
inline int redPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++n;
        }
    return n;
}

} // namespace reporttest
