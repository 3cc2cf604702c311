/*
 * Builds the colour-options window: a list of the shipped skins, a path box, a preview frame with
 * sample widgets, and Save and Cancel buttons. The path box holds the choice. Picking a list entry
 * or a file writes into the box, and every change of the box refreshes the preview and marks the
 * matching list entry. Save writes the box's text to the settings key, then loads it into the
 * application's shared skin and re-skins the main window and the open working windows that are not
 * excluded, and finally closes the window. Relative paths are resolved against the program folder
 * before loading or matching.
 */
#include "shell/frmColor.h"

#include "dialogs/Dialogs.h"
#include "shell/AppContext.h"
#include "shell/ChildWindow.h"
#include "shell/SharedProcs.h"
#include "shell/WindowRegistry.h"
#include "skin/Skin.h"
#include "ui/ElidedBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Fixed window size in twips; placeTwips and twipsToPixels convert to pixels. The Cancel button
// and the bottom bar are placed from these edges.
constexpr int kWidth = 7200;
constexpr int kHeight = 4440;

// The program folder's "skins" subfolder; it may not exist, and both shippedSkins and
// Command1_Click check for that.
QString skinsFolder() { return app().programFile(QStringLiteral("skins")); }

// Skins a window that may carry another skin already. Replacing a skin's
// style sheet re-polishes the window, which brings back the palette it had
// when it was first polished; the new skin's palette is then set again.
void reskin(const Skin &skin, QWidget *w)
{
    skin.applySkin(w);
    // When the window colour already matches, the re-polish lost nothing and the palette is left
    // as it is.
    if (w->palette().color(QPalette::Window) == skin.backColor())
        return;
    QWidget probe;  // never polished: keeps the palette the skin gives it
    skin.applySkin(&probe);
    // The whole palette is copied, not only the window colour, so every role the skin sets follows
    // the new skin.
    w->setPalette(probe.palette());
}

} // namespace

// Folder files are listed in case-insensitive name order. A file that fails to load is skipped
// without a message, so the list holds only loadable skins. Built-in skins follow the folder
// files. A built-in is left out when a folder file has the same file name in lower case; for
// example, a folder file "Blue.skn" hides a built-in ending in "blue.skn".
QList<QPair<QString, QString>> frmColor::shippedSkins()
{
    QList<QPair<QString, QString>> out;
    QStringList fileNames;
    const QDir folder(skinsFolder());
    // A missing folder gives no files, so only the built-in skins are listed.
    const QStringList files = folder.exists()
        ? folder.entryList({QStringLiteral("*.skn")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)
        : QStringList();
    auto add = [&out](const QString &path) {
        Skin skin;
        if (skin.load(path))
            out.append({skin.name(), path});
    };
    for (const QString &f : files) {
        // Kept in lower case for the case-insensitive check against the built-in file names below.
        fileNames << f.toLower();
        add(folder.absoluteFilePath(f));
    }
    for (const QString &builtIn : Skin::shippedSkins())
        if (!fileNames.contains(QFileInfo(builtIn).fileName().toLower()))
            add(builtIn);
    return out;
}

QString frmColor::resolvedPath(const QString &path)
{
    // An empty path stays empty, so callers still see "no skin", and an absolute path comes back
    // unchanged.
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        return app().programFile(path);
    return path;
}

frmColor::frmColor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmColor"));
    useWorkingWindowFrame(this, FirstPlace::TopLeft);
    setWindowTitle(QStringLiteral("Colour Options"));
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colorFromBgr(0x00E0E0E0));
    setPalette(pal);

    Label1 = new QLabel(QStringLiteral("Colour Setup"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(makeFont(QStringLiteral("Verdana"), 20.25));
    placeTwips(Label1, 120, 60, 4500, 540);

    // A thin separator strip under the heading.
    auto *strip = new QFrame(this);
    strip->setFrameShape(QFrame::HLine);
    strip->setFrameShadow(QFrame::Sunken);
    placeTwips(strip, 0, 660, kWidth, 30);

    Command1 = new QPushButton(QStringLiteral("Load Skin"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 120, 840, 1320, 375);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 1560, 870, 5520, 315);
    // A long path shows its start and its file name.
    elideInMiddle(Text1);

    lstSkins = new QListWidget(this);
    lstSkins->setObjectName(QStringLiteral("lstSkins"));
    placeTwips(lstSkins, 120, 1380, 2400, 2040);

    // What the chosen skin looks like.
    picPreview = new QFrame(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->setFrameShape(QFrame::Box);
    placeTwips(picPreview, 2640, 1380, 4440, 1680);
    auto *sampleLabel = new QLabel(QStringLiteral("Guest Name"), picPreview);
    sampleLabel->setObjectName(QStringLiteral("lblSample"));
    placeTwips(sampleLabel, 180, 240, 1500, 285);
    auto *sampleText = new QLineEdit(QStringLiteral("Sample text"), picPreview);
    sampleText->setObjectName(QStringLiteral("txtSample"));
    sampleText->setReadOnly(true);
    placeTwips(sampleText, 1800, 210, 2400, 315);
    auto *sampleButton = new QPushButton(QStringLiteral("Button"), picPreview);
    sampleButton->setObjectName(QStringLiteral("cmdSample"));
    sampleButton->setFocusPolicy(Qt::NoFocus);
    placeTwips(sampleButton, 1800, 840, 1320, 375);
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setWordWrap(true);
    placeTwips(lblPreview, 2640, 3120, 4440, 300);

    RIVIRIVBUTTON1 = new QPushButton(QStringLiteral("&Save"), this);
    RIVIRIVBUTTON1->setObjectName(QStringLiteral("RIVIRIVBUTTON1"));
    placeTwips(RIVIRIVBUTTON1, 120, 3540, 1320, 420);
    RIVIRIVBUTTON2 = new QPushButton(QStringLiteral("&Cancel"), this);
    RIVIRIVBUTTON2->setObjectName(QStringLiteral("RIVIRIVBUTTON2"));
    // Right-aligned to mirror Save: its left edge is 7200 - 1440 = 5760 twips, and with a width of
    // 1320 it ends 120 twips from the right edge, the same margin Save keeps on the left.
    placeTwips(RIVIRIVBUTTON2, kWidth - 1440, 3540, 1320, 420);

    // A bar along the bottom edge.
    auto *bar = new QFrame(this);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    // Drawn along the bottom 240 twips, at y = 4440 - 240 = 4200.
    placeTwips(bar, 0, kHeight - 240, kWidth, 240);

    connect(Command1, &QPushButton::clicked, this, &frmColor::Command1_Click);
    connect(RIVIRIVBUTTON1, &QPushButton::clicked, this, &frmColor::RIVIRIVBUTTON1_Click);
    connect(RIVIRIVBUTTON2, &QPushButton::clicked, this, &frmColor::RIVIRIVBUTTON2_Click);
    // Esc as "&Cancel": nothing is written or loaded.
    closeOnEscape(this);
    // Choosing an entry only writes its path into the box; the box's textChanged handler below
    // then does the preview and list marking.
    connect(lstSkins, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            Text1->setText(item->data(Qt::UserRole).toString());
    });
    // Every change of the box refreshes the preview and re-marks the list, whether it was typed,
    // picked from the list or chosen in the file dialog.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        updatePreview();
        selectListedSkin();
    });

    Form_Load();
}

void frmColor::Form_Load()
{
    for (const auto &skin : shippedSkins()) {
        auto *item = new QListWidgetItem(skin.first, lstSkins);
        // The path is stored in UserRole; the list handler and selectListedSkin read it back from
        // there.
        item->setData(Qt::UserRole, skin.second);
        item->setToolTip(skin.second);
    }
    // The key as last saved, which may be relative, missing or not a skin at all.
    Text1->setText(ReadIni(QStringLiteral("Skin"), QStringLiteral("Skin")));
    // setText emits textChanged only when the text differs. When the stored key is empty the box
    // was already empty, so both refreshes are also called directly.
    updatePreview();
    selectListedSkin();
}

void frmColor::selectListedSkin()
{
    // The list marks the shipped skin the box names, if any.
    const QString path = resolvedPath(Text1->text());
    QListWidgetItem *match = nullptr;
    // The comparison is exact on the resolved path, and the first match wins. An empty box never
    // matches any entry.
    for (int i = 0; i < lstSkins->count() && !match; ++i)
        if (!path.isEmpty() && lstSkins->item(i)->data(Qt::UserRole).toString() == path)
            match = lstSkins->item(i);
    // Blocking currentItemChanged keeps the marked entry from writing its path back into the box,
    // which would run textChanged again.
    const QSignalBlocker block(lstSkins);
    lstSkins->setCurrentItem(match);
    if (!match)
        lstSkins->clearSelection();
}

void frmColor::updatePreview()
{
    Skin skin;
    if (skin.load(resolvedPath(Text1->text()))) {
        // The frame may already carry an earlier skin, so reskin restores the palette after the
        // style-sheet change.
        reskin(skin, picPreview);
        lblPreview->setText(skin.name());
        return;
    }
    // Not a skin: the preview shows the window's own look.
    picPreview->setStyleSheet(QString());
    picPreview->setPalette(QPalette());
    picPreview->setFont(QFont());
    picPreview->setAutoFillBackground(false);
    // An empty box shows no message; otherwise the loader's error text says why there is no
    // preview.
    lblPreview->setText(Text1->text().isEmpty() ? QString() : QStringLiteral("No preview: ") + skin.errorText());
}

void frmColor::Command1_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select Skin File Name");
    request.filter = QStringLiteral("*.skn");
    request.initialFile = QStringLiteral("*.skn");
    // The dialog opens in the program folder when there is no skins folder.
    request.initialDir = QFileInfo(skinsFolder()).isDir() ? skinsFolder() : app().programDir;
    const QString chosen = app().dialogs->openFile(request);
    // A cancelled dialog returns an empty string and leaves the box as it is. A chosen file is
    // stored as an absolute path.
    if (!chosen.isEmpty())
        Text1->setText(QFileInfo(chosen).absoluteFilePath());
}

void frmColor::RIVIRIVBUTTON1_Click()
{
    // 1. The key first, unchecked: a path that is no skin is stored too.
    const QString text = Text1->text();
    // A nonzero result means the key was written. A failure is only reported after the skin has
    // been applied below.
    const bool written = WriteIni(QStringLiteral("Skin"), QStringLiteral("Skin"), text) != 0;

    // 2, 3. The main window's skin loads it and skins the main window and
    // the working windows that are open.
    QString loadError;
    // This is a reference to the application's shared skin, so a successful load changes the skin
    // used from here on.
    Skin &skin = *app().skin;
    if (skin.load(resolvedPath(text))) {
        WindowRegistry &registry = app().windows();
        // With no workspace the main window is not re-skinned, but the working windows still are.
        if (QMdiArea *area = registry.workspace())
            reskin(skin, area->window());
        const QStringList notSkinned = WindowRegistry::notSkinnedByDefault();
        for (const QString &name : registry.openWindows()) {
            QWidget *w = registry.instanceOf(name);
            // This window is skipped because it closes next, and so are the windows listed as not
            // skinned by default.
            if (w && w != this && !notSkinned.contains(name))
                reskin(skin, w);
        }
    } else {
        // The skin in use stays; the stored key is reported again at
        // the next start.
        loadError = skin.errorText();
    }
    if (!written)
        app().dialogs->msgBox(QStringLiteral("The skin could not be saved to \"%1\".").arg(app().iniPath()),
                              Msg::OkOnly | Msg::Exclamation);
    if (!loadError.isEmpty())
        app().dialogs->msgBox(loadError, Msg::OkOnly | Msg::Exclamation);

    // 4. Done.
    closeChildWindow(this);
}

// Closes without writing or loading anything, so the settings key keeps its old value.
void frmColor::RIVIRIVBUTTON2_Click() { closeChildWindow(this); }
