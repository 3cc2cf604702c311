#include "ReportPage.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

void reportPaintChart(QPainter &painter, const QRectF &rect, const ReportChartData &data)
{
    // The chart is built at screen size (15 twips per pixel) and scaled into the page.
    const QSizeF px(qMax(60.0, rect.width() / 15.0), qMax(40.0, rect.height() / 15.0));

    QGraphicsScene scene;
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundVisible(false);
    QString title = data.title.toHtmlEscaped();
    if (!data.subtitle.isEmpty())
        title += QStringLiteral("<br>") + data.subtitle.toHtmlEscaped();
    chart->setTitle(title);

    if (data.kind == ReportChartKind::Pie) {
        auto *series = new QPieSeries;
        const QList<double> values = data.values.isEmpty() ? QList<double>() : data.values.first();
        for (int i = 0; i < data.categories.size() && i < values.size(); ++i)
            if (values.at(i) > 0)
                series->append(data.categories.at(i), values.at(i));
        chart->addSeries(series);
        chart->legend()->setAlignment(Qt::AlignRight);
    } else {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(data.categories.isEmpty() ? QStringList{QString()} : data.categories);
        auto *axisY = new QValueAxis;
        double lo = 0, hi = 0;
        for (const QList<double> &s : data.values)
            for (double v : s) {
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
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
                for (int i = 0; i < data.values.at(s).size(); ++i)
                    series->append(i, data.values.at(s).at(i));
                chart->addSeries(series);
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
                for (double v : data.values.at(s))
                    *set << v;
                series->append(set);
            }
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        }
        chart->legend()->setVisible(data.values.size() > 1);
        chart->legend()->setAlignment(Qt::AlignBottom);
    }

    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), px));
    scene.setSceneRect(QRectF(QPointF(0, 0), px));
    scene.render(&painter, rect, QRectF(QPointF(0, 0), px), Qt::IgnoreAspectRatio);
}
