/*
 * Builds an RTF document in memory. setPage and setFont store the page geometry and base font,
 * which document() writes into the header only when it is called, so they may be set at any time
 * before then. addLine, addRow and pageBreak append to a body buffer in call order. save writes
 * the result through QSaveFile, so the target is replaced only on a successful commit.
 */
#include "report/RtfWriter.h"

#include <QSaveFile>

RtfWriter::RtfWriter() = default;

void RtfWriter::setPage(int width, int height, int left, int top, int right, int bottom, bool landscape)
{
    m_width = width;
    m_height = height;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_landscape = landscape;
}

void RtfWriter::setFont(const QString &family, double pointSize)
{
    m_family = family;
    m_pointSize = pointSize;
}

QByteArray RtfWriter::escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF syntax, so they are escaped rather than copied.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
            continue;
        } else if (u < 32) {
            continue;   // other control characters have no place in the text
        } else if (u < 128) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

void RtfWriter::addLine(const QString &text)
{
    m_body += escape(text) + "\\par\n";
}

void RtfWriter::addRow(const QList<RtfCell> &cells)
{
    if (cells.isEmpty())
        return;
    // Each \cellx is a cell's right edge in twips from the row's left, not a width: rights 2000
    // and 5000 make the second cell 3000 wide.
    QByteArray row = "\\trowd\\trgaph0\\trleft0";
    for (const RtfCell &c : cells)
        row += "\\cellx" + QByteArray::number(c.right);
    row += "\n";
    for (const RtfCell &c : cells) {
        row += c.align == RtfCell::Right ? "\\pard\\intbl\\qr" : c.align == RtfCell::Center ? "\\pard\\intbl\\qc"
                                                                                      : "\\pard\\intbl\\ql";
        // Sizes are in half-points, so 10.5 pt becomes \fs21. The braces keep the size and bold
        // inside this cell.
        row += "{\\fs" + QByteArray::number(qRound(c.pointSize * 2)) + (c.bold ? "\\b " : " ") + escape(c.text)
               + "}\\cell\n";
    }
    m_body += row + "\\row\n";
}

void RtfWriter::pageBreak()
{
    // \pard ends the paragraph state of a preceding table row, so \intbl does not carry onto the
    // break.
    m_body += "\\pard\\page\n";
}

QByteArray RtfWriter::document() const
{
    QByteArray d = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    d += "{\\fonttbl{\\f0\\fswiss " + escape(m_family) + ";}}\n";
    d += "\\paperw" + QByteArray::number(m_width) + "\\paperh" + QByteArray::number(m_height);
    d += "\\margl" + QByteArray::number(m_left) + "\\margr" + QByteArray::number(m_right);
    d += "\\margt" + QByteArray::number(m_top) + "\\margb" + QByteArray::number(m_bottom);
    if (m_landscape)
        d += "\\landscape";
    d += "\n\\pard\\plain\\f0\\fs" + QByteArray::number(qRound(m_pointSize * 2)) + "\n";
    d += m_body;
    d += "}\n";
    return d;
}

bool RtfWriter::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    f.write(document());
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
