#pragma once
// Laid-out pages: what the renderer draws, in twips on the whole page.

#include "report/ReportLayout.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct ReportChartData {
    ReportChartKind kind = ReportChartKind::Bar;
    QString title, subtitle;
    QStringList categories;
    QStringList seriesNames;
    QList<QList<double>> values;   // one list per series, one value per category
};

struct ReportItem {
    enum Kind { Text, Line, Box, Picture, Chart } kind = Text;
    QRectF rect;                    // twips on the page; a line goes from topLeft to bottomRight
    QString text;
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    QColor color = Qt::black;
    bool wrap = false;
    bool pending = false;           // text waits for the total page count
    ReportSpecial special = ReportSpecial::PageNumber;
    QString format;
    int pageNumber = 0;
    int lineWidth = 15;
    QImage image;
    std::shared_ptr<ReportChartData> chart;
};

struct ReportPage {
    std::vector<ReportItem> items;
};

// Text of a special field for page `page` of `pages` (1-based page).
QString reportSpecialText(ReportSpecial special, const QString &format, int page, int pages);

// Draws a chart into rect (twips) on a painter already scaled to twips.
void reportPaintChart(QPainter &painter, const QRectF &rect, const ReportChartData &chart);
