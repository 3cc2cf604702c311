#pragma once
// The application's skin: a background, a text and an accent colour and an
// optional font, read from a ".skn" file and applied to windows as a palette
// and a small style sheet.
//
// A skin file is text, one setting per line; blank lines and lines starting
// with ";" are ignored; names ignore case:
//     ; comment
//     Name=Ocean                 (optional)
//     Background=#D6E6F2         (required)
//     Text=#0B2545               (required)
//     Accent=#13679E             (optional; the text colour when missing)
//     Font=DejaVu Sans,9         (optional: family, point size)

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

class Skin {
public:
    // Reads a skin file. On a missing, unreadable or malformed file gives
    // false, sets errorText() and keeps the skin loaded before (if any).
    bool load(const QString &path);
    bool isLoaded() const { return m_loaded; }
    QString errorText() const { return m_error; }
    QString path() const { return m_path; }
    QString name() const { return m_name; }

    // The skin's colours; before a skin is loaded, the application palette's
    // window and window-text colours.
    QColor backColor() const;
    QColor textColor() const;
    QColor accentColor() const;
    // The skin's font; hasFont() false when the file names none.
    QFont font() const { return m_font; }
    bool hasFont() const { return m_hasFont; }

    // Gives the window the skin's palette, font and style sheet; its children
    // inherit them. Applying again (also another skin) replaces what an
    // earlier call set, and keeps the window's own style sheet. Does nothing
    // while no skin is loaded.
    void applySkin(QWidget *window) const;

    // Gives one control the skin's background and text colours by its kind:
    // frames, grids, picture boxes, labels, check boxes, option buttons,
    // command buttons, text boxes and combo boxes. Other kinds (date pickers,
    // status bars, menus...) are left alone: false. Nothing while no skin is
    // loaded.
    bool styleControl(QWidget *control) const;

    // The skins shipped with the application (resource paths, Default first).
    static QStringList shippedSkins();
    static QString defaultSkin();

private:
    bool m_loaded = false;
    QString m_path;
    QString m_name;
    QString m_error;
    QColor m_back, m_text, m_accent;
    QFont m_font;
    bool m_hasFont = false;
};
