#pragma once
// A small rich-text (RTF) writer: plain lines of text, table rows of
// fixed cells and page breaks.

#include <QByteArray>
#include <QList>
#include <QString>

// A cell of a table row: its right edge in twips from the left margin (the
// row's cells follow one another from the margin), its text and look.
struct RtfCell {
    enum Align { Left, Right, Center };
    int right = 0;
    QString text;
    Align align = Left;
    double pointSize = 10;
    bool bold = false;
};

class RtfWriter {
public:
    RtfWriter();

    // Page size and margins in twips.
    void setPage(int width, int height, int left, int top, int right, int bottom, bool landscape);
    void setFont(const QString &family, double pointSize);
    // One paragraph; tabs in the text become RTF tabs.
    void addLine(const QString &text);
    // One table row; an empty text keeps its cell.
    void addRow(const QList<RtfCell> &cells);
    void pageBreak();

    QByteArray document() const;
    bool save(const QString &path, QString *error) const;

    // RTF text of a string: \, { and } escaped, tab as \tab, other characters
    // above 127 as \uN? (N signed 16-bit, surrogate pairs as two).
    static QByteArray escape(const QString &text);

private:
    QByteArray m_body;
    QString m_family = QStringLiteral("DejaVu Sans");
    double m_pointSize = 10;
    int m_width = 11906, m_height = 16838;
    int m_left = 720, m_top = 720, m_right = 720, m_bottom = 720;
    bool m_landscape = false;
};
