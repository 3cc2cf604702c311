/*
 * A widget laid over the whole check-in window that holds the guest photo box, four scan
 * thumbnails and the scan buttons; its mask covers only the children not hidden, so the rest of
 * the window stays reachable. Scans are the files 1.jpg, 2.jpg and so on in the tempimage folder,
 * and mlScanCount counts them. Capture adds the next one, CancelScans deletes them from the
 * highest down, and SelectAll joins them into one composite, deletes them and puts the composite's
 * path in the image field, which repaints the photo. A new stay's composites are tracked as
 * unsaved so that later joins and discard can delete the ones no longer wanted. Every button does
 * nothing while the stay is None.
 */
#include "frontdesk/ScanPanel.h"

#include "dialogs/Dialogs.h"
#include "frontdesk/StayStore.h"
#include "scan/ScanComposite.h"
#include "scan/Scanner.h"
#include "shell/AppContext.h"
#include "shell/ErrorBox.h"
#include "shell/SharedProcs.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>

namespace {

// Returns the dialog's answer; by default an OK-only box with no title.
int msg(const QString &text, int style = Msg::OkOnly, const QString &title = QString())
{
    return app().dialogs->msgBox(text, style, title);
}

} // namespace

// imagePath is read and written as the photo's path; stayNumber gives an edited stay's composite
// its name.
ScanPanel::ScanPanel(QLineEdit *imagePath, QLineEdit *stayNumber, QWidget *window)
    : QWidget(window), m_imagePath(imagePath), m_stayNumber(stayNumber)
{
    setObjectName(QStringLiteral("scanPanel"));
    setGeometry(window->rect());
    const QFont small = makeFont(QStringLiteral("Verdana"), 8.25);

    // Photo box, scan buttons and thumbnails (hidden until a scan fills
    // them); each picture is drawn stretched over its box.
    m_picScan = new QLabel(this);
    m_picScan->setObjectName(QStringLiteral("picScan"));
    m_picScan->setFrameShape(QFrame::Box);
    m_picScan->setScaledContents(true);
    placeTwips(m_picScan, 6000, 3240, 1575, 1455);
    // Thumbnails are stacked 1560 twips apart at left 7800: the first at top 240 and the fourth at
    // 240 + 3 × 1560 = 4920.
    for (int i = 1; i <= 4; ++i) {
        auto *thumb = new QLabel(this);
        thumb->setObjectName(QStringLiteral("picBox%1").arg(i));
        thumb->setFrameShape(QFrame::Box);
        thumb->setScaledContents(true);
        placeTwips(thumb, 7800, 240 + (i - 1) * 1560, 1575, 1455);
        thumb->hide();
        m_thumbs << thumb;
    }
    const struct {
        const char *name, *caption, *tip;
        int left, top, width;
    } scans[] = {
        {"cmdBrowse", "...", "", 5520, 4800, 375},
        {"cmdScan", "Capture", "", 6000, 4800, 975},
        {"cmdOP", "OP", "Setting /Option", 7200, 4800, 375},
        {"btnCancelScan", "Cancel", "", 5760, 5160, 855},
        {"cmdCB", "Select All", "Select All Images/ Scan Documents", 6600, 5160, 975},
    };
    for (const auto &s : scans) {
        auto *b = new QPushButton(QString::fromLatin1(s.caption), this);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setFont(small);
        b->setToolTip(QString::fromLatin1(s.tip));
        placeTwips(b, s.left, s.top, s.width, 375);
        m_buttons << b;
    }
    // Each button finds its slot by its object name, so the names here must match the table above.
    const QHash<QString, void (ScanPanel::*)()> scanActions = {
        {QStringLiteral("cmdBrowse"), &ScanPanel::BrowsePicture}, {QStringLiteral("cmdScan"), &ScanPanel::Capture},
        {QStringLiteral("cmdOP"), &ScanPanel::ScanOptions},       {QStringLiteral("btnCancelScan"), &ScanPanel::CancelScans},
        {QStringLiteral("cmdCB"), &ScanPanel::SelectAll},
    };
    for (QWidget *w : std::as_const(m_buttons)) {
        const auto action = scanActions.value(w->objectName());
        connect(static_cast<QPushButton *>(w), &QPushButton::clicked, this,
                [this, action] { guarded([this, action] { (this->*action)(); }); });
    }
    // Any change of the path, whether typed or set by BrowsePicture or SelectAll, repaints the
    // photo box.
    connect(m_imagePath, &QLineEdit::textChanged, this, [this] { paintPhoto(); });
    // Built once every child exists; the buttons count in the mask until setStay hides them.
    updateMask();
}

ScanPanel::~ScanPanel() = default;

void ScanPanel::setStay(Stay stay)
{
    // The buttons are shown for any stay but None, and each setShown recomputes the mask.
    m_stay = stay;
    for (QWidget *b : std::as_const(m_buttons))
        setShown(b, stay != Stay::None);
}

void ScanPanel::setShown(QWidget *control, bool shown)
{
    control->setVisible(shown);
    // Every visibility change goes through here, so the mask follows it.
    updateMask();
}

void ScanPanel::updateMask()
{
    // The photo box is always shown, so the region is never empty (an
    // empty mask would be no mask: the whole window's area).
    QRegion shown;
    // isHidden rather than isVisible, so children that were never hidden count even before the
    // panel itself is shown.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            shown += w->geometry();
    setMask(shown);
}

void ScanPanel::clearPhoto() { m_picScan->clear(); }

void ScanPanel::discard()
{
    // Zeroes the count but leaves the scan files on disk, then drops the unsaved composites.
    mlScanCount = 0;
    dropUnsavedComposites();
}

void ScanPanel::paintPhoto()
{
    const QString path = m_imagePath->text();
    // Only trailing spaces are stripped: "a.jpg  " becomes "a.jpg", while leading spaces stay.
    int end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char(' '))
        --end;
    const QString file = path.left(end);
    // An empty or all-space path clears the photo.
    if (file.isEmpty()) {
        m_picScan->clear();
        return;
    }
    // A file that is missing or unreadable leaves the box as it was.
    if (!QFileInfo::exists(file))
        return;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    m_picScan->setPixmap(QPixmap::fromImage(image));
}


QString ScanPanel::ScanFile(int k)
{
    // Scan k is the file k.jpg in the program's tempimage folder, e.g. scan 3 is tempimage/3.jpg.
    return app().programFile(QStringLiteral("tempimage")) + QLatin1Char('/') + QString::number(k)
           + QStringLiteral(".jpg");
}

// Whether the scanner can be used; otherwise the two boxes say what is
// missing: the SANE library, or any scanner.
bool ScanPanel::scannerReady()
{
    // On failure two boxes are shown in turn, each worded either for a missing library or for no
    // scanner.
    const Scanner::Availability found = app().scanner->availability();
    if (found == Scanner::Available)
        return true;
    const bool noLibrary = found == Scanner::NoLibrary;
    const QString what = noLibrary ? QStringLiteral("the SANE library (libsane)") : QStringLiteral("a scanner");
    msg(QStringLiteral("Unfortunately, this program was unable to locate %1 necessary for scanner support.\n")
                .arg(noLibrary ? QStringLiteral("the SANE library") : QStringLiteral("a scanner"))
            + (noLibrary ? QStringLiteral("Please ensure that %1 is installed on this computer, then restart the "
                                          "project.  Thanks!")
                         : QStringLiteral("Please ensure that %1 is connected and set up in SANE, then try "
                                          "again.  Thanks!"))
                  .arg(what),
        Msg::Critical, QStringLiteral("Scanner DLL missing"));
    msg(noLibrary ? QStringLiteral("The scanner/digital camera interface plug-in (the SANE library) was marked as "
                                   "missing upon program initialization.\n\nTo enable scanner support, please "
                                   "install the SANE library (libsane) and reload the program.")
                  : QStringLiteral("The scanner/digital camera interface (SANE) lists no scanner or digital "
                                   "camera.\n\nTo enable scanner support, please connect a scanner, set it up in "
                                   "SANE and try again."),
        Msg::Critical, QStringLiteral("Scanner Interface Error"));
    return false;
}

void ScanPanel::clearThumbnails()
{
    for (QLabel *thumb : std::as_const(m_thumbs)) {
        thumb->clear();
        setShown(thumb, false);
    }
}

// The check-in window active again, with the focus where it was.
void ScanPanel::returnFocus(QWidget *previous)
{
    QWidget *form = parentWidget();
    // When the form sits in an MDI subwindow, that subwindow is made active first, so the window
    // activated is the one holding the form.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    form->activateWindow();
    // Focus goes back to the previous widget only if it is inside this form and still visible;
    // otherwise it goes to the Capture button.
    QWidget *target = previous && form->isAncestorOf(previous) && previous->isVisible()
                          ? previous
                          : findChild<QPushButton *>(QStringLiteral("cmdScan"));
    if (target)
        target->setFocus();
}

// Deletes every tracked unsaved composite except keep, and forgets the new composite and its stem
// unless the new composite is keep.
void ScanPanel::dropUnsavedComposites(const QString &keep)
{
    QStringList kept;
    for (const QString &file : std::as_const(m_unsavedComposites)) {
        if (file == keep)
            kept << file;
        else
            QFile::remove(file);
    }
    m_unsavedComposites = kept;
    if (m_newComposite != keep) {
        m_newComposite.clear();
        m_newCompositeStem.clear();
    }
}

void ScanPanel::Capture()
{
    if (m_stay == Stay::None)
        return;
    QWidget *previous = QApplication::focusWidget();
    // Scans taken before stay pending when the scanner cannot be used.
    if (!scannerReady())
        return;
    // The next number is one past the count; the count rises only after the scanner delivers, so a
    // failed scan reuses the same number.
    const int k = mlScanCount + 1;
    const QString file = ScanFile(k);
    // A scan that cannot be written is said so before the page is scanned.
    const QFileInfo folder(QFileInfo(file).absolutePath());
    // The folder is checked before the scanner is started, so no page is scanned into a file that
    // cannot be written.
    if (!folder.isDir()) {
        ShowErrorBox(ScanError::PathNotFound, QStringLiteral(" "),
                     QStringLiteral("The folder \"%1\" that holds the scans does not exist. Create it in the program "
                                    "folder and capture again.")
                         .arg(QDir::toNativeSeparators(folder.filePath())));
        return;
    }
    if (!folder.isWritable()) {
        ShowErrorBox(ScanError::FileAccess, QStringLiteral(" "),
                     QStringLiteral("The scans cannot be written into the folder \"%1\": it is not writable.")
                         .arg(QDir::toNativeSeparators(folder.filePath())));
        return;
    }
    const int result = app().scanner->acquireToFile(file);
    // A cancelled scan shows no error; it only restores the focus.
    if (result == Scanner::Cancelled) {
        returnFocus(previous);
        return;
    }
    if (result != Scanner::Ok) {
        const ScanError e = app().scanner->lastError();
        // A generic error number and text are used when the scanner reports none.
        ShowErrorBox(e.isError() ? e.number : ScanError::ScannerFailure, QStringLiteral(" "),
                     e.description.isEmpty() ? QStringLiteral("The scanner did not deliver the page.") : e.description);
        return;
    }
    // Raised before the file is read, so a delivered file that is not a picture still counts and
    // is included by CancelScans and SelectAll.
    mlScanCount = k;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowErrorBox(ScanError::InvalidPicture, QStringLiteral(" "),
                     QStringLiteral("The scan \"%1\" cannot be read as a picture: %2")
                         .arg(QDir::toNativeSeparators(file), reader.errorString()));
        return;
    }
    // Scans 1 to 4 in their thumbnails, later ones over the photo box.
    QLabel *box = k <= m_thumbs.size() ? m_thumbs.at(k - 1) : m_picScan;
    setShown(box, true);
    box->setPixmap(QPixmap::fromImage(image));
    returnFocus(previous);
}

void ScanPanel::ScanOptions()
{
    if (m_stay == Stay::None)
        return;
    if (!scannerReady())
        return;
    // A cancelled choice keeps the scanner chosen before.
    if (!app().scanner->selectSource(*app().dialogs)) {
        // selectSource gives false on a cancel as well as on a failure; only a real error is
        // shown.
        const ScanError e = app().scanner->lastError();
        if (e.isError())
            ShowErrorBox(e.number, QStringLiteral("  "), e.description);
    }
}

void ScanPanel::CancelScans()
{
    if (m_stay == Stay::None)
        return;
    // The highest scan first; a scan that cannot be deleted stays pending.
    while (mlScanCount > 0) {
        QFile file(ScanFile(mlScanCount));
        if (file.exists() && !file.remove()) {
            ShowErrorBox(ScanError::FileAccess, QStringLiteral("  "),
                         QStringLiteral("The scan \"%1\" cannot be deleted: %2")
                             .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
            return;
        }
        --mlScanCount;
    }
    // Reached only when every scan is gone.
    clearThumbnails();
    mlScanCount = 0;
}

void ScanPanel::BrowsePicture()
{
    if (m_stay == Stay::None)
        return;
    QLineEdit *image = m_imagePath;
    FileDialogRequest request;
    request.title = QStringLiteral("Select Picture");
    request.filter = QStringLiteral("*.jpg");
    request.initialFile = image->text();
    const QString chosen = app().dialogs->openFile(request);
    if (!chosen.isEmpty())
        image->setText(chosen);
}

void ScanPanel::SelectAll()
{
    if (m_stay == Stay::None)
        return;
    const int n = mlScanCount;
    // At least one scan is needed to make a composite.
    if (n < 1) {
        msg(QStringLiteral("Please First Scane Document/Image !"));
        return;
    }
    QStringList scans;
    for (int k = 1; k <= n; ++k)
        scans << ScanFile(k);
    ScanError error;
    // Joins the scans in order from 1 to n; a null image means failure.
    const QImage composite = ScanComposite::composeFiles(scans, &error);
    if (composite.isNull()) {
        ShowErrorBox(error.isError() ? error.number : ScanError::InvalidPicture, QStringLiteral(" "),
                     error.description.isEmpty() ? QStringLiteral("The scans could not be joined.") : error.description);
        return;
    }
    // A new stay's number is only a proposal: its composite takes a
    // temporary name until the save gives the stay its number. An edited
    // stay's number is final.
    const QString stem = StayStore::PhotoStem(ReadIni(QStringLiteral("System"), QStringLiteral("PhotoPath")),
                                              app().programDir);
    // A new stay gets a temporary path; an edited stay gets a path named by the text of its number
    // field.
    const QString target = m_stay == Stay::Adding ? StayStore::TemporaryCompositePath(stem)
                                                  : StayStore::CompositePath(stem, m_stayNumber->text());
    // Written beside the target and renamed over it: a failure leaves an
    // old composite, the scans and the count as they were.
    if (!ScanComposite::writeJpeg(composite, target, &error)) {
        ShowErrorBox(error.isError() ? error.number : ScanError::FileAccess, QStringLiteral(" "),
                     error.description.isEmpty()
                         ? QStringLiteral("The composite \"%1\" could not be written.").arg(QDir::toNativeSeparators(target))
                         : error.description);
        return;
    }
    // For a new stay the target is tracked and every other unsaved composite is deleted, so only
    // the latest temporary composite remains.
    if (m_stay == Stay::Adding) {
        m_unsavedComposites << target;
        dropUnsavedComposites(target);
        m_newComposite = target;
        m_newCompositeStem = stem;
    }
    QStringList undeleted;
    // Deleted from the highest down; a failure does not stop the loop, and the count is zeroed
    // whatever remains.
    for (int k = n; k >= 1; --k) {
        QFile scan(ScanFile(k));
        if (scan.exists() && !scan.remove())
            undeleted << QDir::toNativeSeparators(scan.fileName());
    }
    mlScanCount = 0;
    clearThumbnails();
    // setText repaints through textChanged only when the text changes; the explicit paintPhoto
    // also repaints when the same target was written again.
    m_imagePath->setText(target);
    paintPhoto();
    // Reported only after the composite is in place and shown.
    if (!undeleted.isEmpty())
        ShowErrorBox(ScanError::FileAccess, QStringLiteral(" "),
                     QStringLiteral("The composite was made, but these scans could not be deleted: %1")
                         .arg(undeleted.join(QStringLiteral(", "))));
    msg(QStringLiteral("Done"));
}
