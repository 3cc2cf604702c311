/*
 * Reads skin files into a background, text and accent colour and an optional font, and applies
 * them to a window as palette, font and style sheet, or to a single control as a palette. load
 * validates every line before it changes any member, so a failed load leaves the earlier skin in
 * place. applySkin stores the sheet it sets in a dynamic property on the window, so the next call
 * can strip it and keep the window's own sheet behind it. The shipped skins are compiled-in
 * resources that are registered before their paths are given out.
 */
#include "skin/Skin.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace {

// Larger files are refused before being read and reported as not a skin file.
constexpr qint64 MaxSkinFileSize = 64 * 1024;
// Holds the sheet applySkin last put in front of the window's own sheet.
const char *const SheetProperty = "velmarSkinSheet";
// Holds the font handed down to a control, so a later pass can tell a handed-down font from one
// the control set itself.
const char *const FontFromParentProperty = "velmarSkinFontFromParent";

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and 0.5 between black and white gives a
// mid grey; the result is opaque.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

bool isDark(const QColor &c) { return c.lightness() < 128; }

QString css(const QColor &c) { return c.name(QColor::HexRgb); }

} // namespace

// Registers the compiled-in "skins" resource so ":/skins/…" paths resolve; it sits outside any
// namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initSkinResources()
{
    Q_INIT_RESOURCE(skins);
}

bool Skin::load(const QString &path)
{
    // Sets only the error text, so a failed load leaves the skin loaded earlier untouched.
    auto fail = [this](const QString &why) {
        m_error = why;
        return false;
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("No skin file was named."));
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("The skin file \"%1\" does not exist.").arg(path));
    if (file.size() > MaxSkinFileSize)
        return fail(QStringLiteral("\"%1\" is not a skin file.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The skin file \"%1\" cannot be read.").arg(path));
    // Each line is trimmed after splitting on "\n", so files with "\r\n" endings read the same.
    const QString content = QString::fromUtf8(file.readAll());

    // Exactly six hex digits: "#FFF" or "red" are refused, although QColor itself would accept
    // them.
    static const QRegularExpression colourRe(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    QString name;
    QColor back, text, accent;
    QFont font;
    bool hasFont = false;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        auto bad = [&](const QString &what) {
            return fail(QStringLiteral("\"%1\", line %2: %3").arg(path).arg(i + 1).arg(what));
        };
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Rejects lines with no "=" as well as lines that start with one.
        if (eq <= 0)
            return bad(QStringLiteral("a setting \"name=value\" was expected."));
        // The name is lowercased, so "BACKGROUND" matches; when a setting repeats, its last line
        // wins.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("name")) {
            name = value;
        } else if (key == QLatin1String("background") || key == QLatin1String("text")
                   || key == QLatin1String("accent")) {
            if (!colourRe.match(value).hasMatch())
                return bad(QStringLiteral("the colour \"%1\" is not of the form #RRGGBB.").arg(value));
            const QColor c(value);
            (key == QLatin1String("background") ? back : key == QLatin1String("text") ? text : accent) = c;
        } else if (key == QLatin1String("font")) {
            // The last comma splits family from size, so "DejaVu Sans,9" gives "DejaVu Sans" at 9
            // points; "Arial" has no comma, leaves ok false and is refused, as is any size outside
            // (0, 72].
            const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
            bool ok = false;
            const double size = comma > 0 ? value.mid(comma + 1).trimmed().toDouble(&ok) : 0;
            const QString family = comma > 0 ? value.left(comma).trimmed() : QString();
            if (!ok || size <= 0 || size > 72 || family.isEmpty())
                return bad(QStringLiteral("the font \"%1\" is not of the form Family,size.").arg(value));
            font = QFont(family);
            font.setPointSizeF(size);
            hasFont = true;
        } else {
            return bad(QStringLiteral("unknown setting \"%1\".").arg(line.left(eq).trimmed()));
        }
    }
    // Only the two colours are required; when both are missing, the message names Background.
    if (!back.isValid() || !text.isValid())
        return fail(QStringLiteral("\"%1\" gives no %2 colour.")
                        .arg(path, back.isValid() ? QStringLiteral("Text") : QStringLiteral("Background")));

    m_loaded = true;
    m_path = path;
    // Without a Name line the file name without its last suffix is used: ":/skins/Ocean.skn" gives
    // "Ocean".
    m_name = name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
    m_error.clear();
    m_back = back;
    m_text = text;
    m_accent = accent.isValid() ? accent : text;
    m_font = font;
    m_hasFont = hasFont;
    return true;
}

QColor Skin::backColor() const
{
    return m_loaded ? m_back : QApplication::palette().color(QPalette::Window);
}

QColor Skin::textColor() const
{
    return m_loaded ? m_text : QApplication::palette().color(QPalette::WindowText);
}

QColor Skin::accentColor() const
{
    return m_loaded ? m_accent : QApplication::palette().color(QPalette::Highlight);
}

void Skin::applySkin(QWidget *window) const
{
    if (!window || !m_loaded)
        return;
    // Entry fields differ from the background: a dark background goes darker (lightness divided by
    // 1.2), a light one is blended 70% toward white.
    const QColor base = isDark(m_back) ? m_back.darker(120) : mix(m_back, Qt::white, 0.7);
    // Text blended 55% toward the background, used for disabled text and placeholders.
    const QColor faded = mix(m_text, m_back, 0.55);
    // Text on the accent is white on a dark accent and black on a light one.
    const QColor onAccent = isDark(m_accent) ? QColor(Qt::white) : QColor(Qt::black);

    QPalette pal = window->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        pal.setColor(g, QPalette::Window, m_back);
        pal.setColor(g, QPalette::Button, m_back);
        pal.setColor(g, QPalette::Base, base);
        pal.setColor(g, QPalette::AlternateBase, mix(base, m_back, 0.5));
        pal.setColor(g, QPalette::WindowText, disabled ? faded : m_text);
        pal.setColor(g, QPalette::Text, disabled ? faded : m_text);
        pal.setColor(g, QPalette::ButtonText, disabled ? faded : m_text);
        pal.setColor(g, QPalette::PlaceholderText, faded);
        pal.setColor(g, QPalette::Highlight, m_accent);
        pal.setColor(g, QPalette::HighlightedText, onAccent);
        pal.setColor(g, QPalette::Link, m_accent);
        pal.setColor(g, QPalette::ToolTipBase, base);
        pal.setColor(g, QPalette::ToolTipText, m_text);
    }
    window->setPalette(pal);
    // A child widget paints its palette's Window colour only with autoFillBackground; a top-level
    // window paints it anyway.
    if (!window->isWindow())
        window->setAutoFillBackground(true);
    if (m_hasFont)
        window->setFont(m_font);

    // %1 background, %2 text, %3 accent, %4 hover colour (background 20% toward accent), %5 text
    // on accent, %6 faded text.
    const QString sheet = QStringLiteral(
        "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 3px; padding: 2px 1px; }\n"
        "QPushButton:hover { background-color: %4; }\n"
        "QPushButton:pressed, QPushButton:checked { background-color: %3; color: %5; }\n"
        "QPushButton:focus { border: 2px solid %3; }\n"
        "QPushButton:disabled { color: %6; border-color: %6; }\n"
        "QGroupBox { border: 1px solid %3; border-radius: 3px; margin-top: 1.1em; }\n"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: %3; }\n"
        "QHeaderView::section { background-color: %3; color: %5; padding: 2px; border: 0px; border-right: 1px solid %1; }\n")
        .arg(css(m_back), css(m_text), css(m_accent), css(mix(m_back, m_accent, 0.2)), css(onAccent), css(faded));
    // The window's sheet is the last skin's sheet followed by the window's own; stripping that
    // prefix keeps repeated applies from piling up.
    QString own = window->styleSheet();
    const QString previous = window->property(SheetProperty).toString();
    if (!previous.isEmpty() && own.startsWith(previous))
        own.remove(0, previous.size());
    // Under a style sheet Qt no longer hands a window's font down to its
    // controls: a control polished there falls back to the application's
    // font. Controls without a font of their own are given their parent's
    // (noted, so the next skin hands its font down again unless the control
    // got one of its own since): before the sheet is set, for the controls
    // polished later, and again after, for those it polished anew.
    const auto handFontDown = [window] {
        const auto children = window->findChildren<QWidget *>();   // parents before their children
        for (QWidget *child : children) {
            const QVariant handed = child->property(FontFromParentProperty);
            // A font counts as the control's own when it was set explicitly and differs from the
            // one last handed down.
            const bool ownFont = child->testAttribute(Qt::WA_SetFont)
                && !(handed.isValid() && handed.value<QFont>() == child->font());
            if (child->isWindow() || ownFont)
                continue;
            // Parents come before their children, so the parent already holds its handed-down
            // font; a child that is not a window always has a parent widget.
            const QFont font = child->parentWidget()->font();
            child->setFont(font);
            child->setProperty(FontFromParentProperty, font);
        }
    };
    handFontDown();
    window->setProperty(SheetProperty, sheet);
    window->setStyleSheet(sheet + own);
    handFontDown();
}

bool Skin::styleControl(QWidget *w) const
{
    if (!w || !m_loaded)
        return false;
    // Date pickers are left alone; the other spin boxes are text boxes.
    if (qobject_cast<QDateTimeEdit *>(w))
        return false;
    // A plain QFrame matches only by its exact class; QLabel and the item views are listed
    // themselves, and other QFrame subclasses are left alone.
    const bool kind = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractItemView *>(w)
        || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w)
        || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w)
        || qobject_cast<QRadioButton *>(w) || qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)
        || qobject_cast<QGroupBox *>(w) || w->metaObject() == &QFrame::staticMetaObject;
    if (!kind)
        return false;
    QPalette pal = w->palette();
    // The Disabled group is left as it was; Base is set to the background too, so text boxes take
    // the window's colour.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Window, m_back);
        pal.setColor(g, QPalette::Base, m_back);
        pal.setColor(g, QPalette::Button, m_back);
        pal.setColor(g, QPalette::WindowText, m_text);
        pal.setColor(g, QPalette::Text, m_text);
        pal.setColor(g, QPalette::ButtonText, m_text);
    }
    w->setPalette(pal);
    return true;
}

QStringList Skin::shippedSkins()
{
    initSkinResources();
    QStringList out;
    // Default comes first; defaultSkin returns the same path.
    for (const char *n : {"Default", "Ocean", "Olive", "Slate", "Sand"})
        out << QStringLiteral(":/skins/%1.skn").arg(QLatin1String(n));
    return out;
}

QString Skin::defaultSkin()
{
    initSkinResources();
    return QStringLiteral(":/skins/Default.skn");
}
