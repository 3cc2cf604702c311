#pragma once

#include "report/Report.h"
#include "report/ReportLayout.h"

#include <QWidget>

// The page area of the designer: the bands of the layout with their
// objects (objects are selected and dragged there), or in preview the
// first page as the engine prints it with sample data.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(QWidget *parent = nullptr);
    void setReportLayout(ReportLayout *layout);
    void setEngine(Report *engine);
    void setPreview(bool on);
    bool isPreview() const { return m_preview; }
    void setSelection(int section, int object);
    void relayout();
    // Band top (pixels) of a section in the design view.
    int sectionTop(int section) const;
    // Rectangle (pixels) of an object in the design view.
    QRect objectRect(int section, int object) const;

    static constexpr int HeaderHeight = 18;   // pixels of the strip naming each band
    static constexpr int Margin = 10;

signals:
    void clicked(int section, int object);
    // The selected object was dragged to a new place.
    void moved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ReportLayout *m_layout = nullptr;
    Report *m_engine = nullptr;
    bool m_preview = false;
    int m_section = -1;
    int m_object = -1;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startX = 0, m_startY = 0;
};
