/*
 * Paints a chart described by ReportChartData into a page rectangle given in twips. A throwaway Qt
 * Charts scene is built: a pie from the first value series, or a bar or line chart over a category
 * axis and a value axis, with series coloured in turn from a fixed palette. That scene is then
 * rendered, stretched, into the rectangle. The scene owns the chart once it is added, so nothing
 * outlives the call.
 */
#include "report/ReportPage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <iterator>

namespace {

// Colours that stay apart from one another on paper, one per series in turn
// (the theme's later colours are too pale to print).
QColor seriesColour(int index)
{
    // Ten colours; series from the eleventh on start again from the first, e.g. index 11 gets the
    // second colour.
    static const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                     QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                     QColor(0x17, 0xbe, 0xcf)};
    return colours[index % int(std::size(colours))];
}

} // namespace

void reportPaintChart(QPainter &painter, const QRectF &rect, const ReportChartData &data)
{
    // The chart is built at 10 twips a pixel (its texts about two thirds of
    // their screen size, so names and labels have room) and scaled into the
    // page.
    const QSizeF px(qMax(60.0, rect.width() / 10.0), qMax(40.0, rect.height() / 10.0));

    QGraphicsScene scene;
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    // The title is taken as rich text, so both parts are escaped to print any markup characters
    // literally, and the subtitle goes on a second line.
    QString title = data.title.toHtmlEscaped();
    if (!data.subtitle.isEmpty())
        title += QStringLiteral("<br>") + data.subtitle.toHtmlEscaped();
    chart->setTitle(title);

    if (data.kind == ReportChartKind::Pie) {
        auto *series = new QPieSeries;
        // Only the first series is used, paired with categories up to the shorter list. Values not
        // above zero get no slice, but colours stay indexed by category, so a category keeps its
        // colour when earlier ones are dropped.
        const QList<double> values = data.values.isEmpty() ? QList<double>() : data.values.first();
        for (int i = 0; i < data.categories.size() && i < values.size(); ++i)
            if (values.at(i) > 0)
                series->append(data.categories.at(i), values.at(i))->setBrush(seriesColour(i));
        chart->addSeries(series);
        chart->legend()->setAlignment(Qt::AlignRight);
    } else {
        auto *axisX = new QBarCategoryAxis;
        // With no categories the axis still gets one empty category.
        axisX->append(data.categories.isEmpty() ? QStringList{QString()} : data.categories);

        auto *axisY = new QValueAxis;
        // Both bounds start at zero so the axis always spans zero: values 3 and 7 give 0 to 7,
        // values -2 and 5 give -2 to 5.
        double lo = 0, hi = 0;
        for (const QList<double> &s : data.values)
            for (double v : s) {
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
        // No values, or all zero, give 0 to 1.
        if (hi <= lo)
            hi = lo + 1;
        axisY->setRange(lo, hi);
        axisY->applyNiceNumbers();
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        if (data.kind == ReportChartKind::Line) {
            for (int s = 0; s < data.values.size(); ++s) {
                auto *series = new QLineSeries;
                series->setName(data.seriesNames.value(s));
                series->setColor(seriesColour(s));
                for (int i = 0; i < data.values.at(s).size(); ++i)
                    series->append(i, data.values.at(s).at(i));
                chart->addSeries(series);
                // A hidden numeric axis per line puts point i under category i: with 3 categories
                // it runs from -0.5 to 2.5.
                auto *hidden = new QValueAxis;
                hidden->setRange(-0.5, qMax(0.5, data.categories.size() - 0.5));
                hidden->setVisible(false);
                chart->addAxis(hidden, Qt::AlignBottom);
                series->attachAxis(hidden);
                series->attachAxis(axisY);
            }
        } else {
            auto *series = new QBarSeries;
            for (int s = 0; s < data.values.size(); ++s) {
                auto *set = new QBarSet(data.seriesNames.value(s));
                set->setColor(seriesColour(s));
                set->setBorderColor(seriesColour(s));
                for (double v : data.values.at(s))
                    *set << v;
                series->append(set);
            }
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
        // Each series named beside the plot, one a line, so that every name
        // has room.
        chart->legend()->setVisible(data.values.size() > 1);
        chart->legend()->setAlignment(Qt::AlignRight);
    }

    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), px));
    scene.setSceneRect(QRectF(QPointF(0, 0), px));
    // The scene is stretched into rect in x and y separately: a 3000 by 2000 twip rect gives a 300
    // by 200 pixel chart.
    scene.render(&painter, rect, QRectF(QPointF(0, 0), px), Qt::IgnoreAspectRatio);
}
