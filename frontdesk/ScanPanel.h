#pragma once
// The check-in window's scans: the photo box (picScan), the thumbnails
// picBox1..4 and the buttons "...", "Capture", "OP", "Cancel" and "Select
// All". While a stay is added or edited, "Capture" acquires one page from
// the scanner into "tempimage/<k>.jpg" of the program folder and shows it
// (thumbnails 1 to 4, from the fifth on the photo box); "Select All" joins
// the pending scans into one JPEG that "Image Path" then names. While
// adding, the composite takes a temporary name in the photo folder and the
// save moves it to the stay's final number; while editing it is named after
// the stay's number at once. The photo box shows the picture "Image Path"
// names.
//
// The panel lies over its window, so its controls stand at their places in
// the window's own coordinates; it takes the mouse only where a control of
// its own is shown, leaving the window's controls beneath it reachable.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;

class ScanPanel : public QWidget {
    Q_OBJECT
public:
    // `imagePath` is the window's "Image Path" box, `stayNumber` its "Reg.
    // No." box (an edited stay's composite is named after it).
    ScanPanel(QLineEdit *imagePath, QLineEdit *stayNumber, QWidget *window);
    ~ScanPanel() override;

    // The stay the scans are for; the buttons show and act only while one
    // is added or edited.
    enum class Stay { None, Adding, Editing };
    void setStay(Stay stay);

    // Scans taken and not yet joined into the composite photo; the window's
    // save refuses while it is above 0.
    int mlScanCount = 0;

    // The buttons' commands: "Capture", "OP", "Select All", "Cancel", "...".
    void Capture();
    void ScanOptions();
    void SelectAll();
    void CancelScans();
    void BrowsePicture();
    // Scan file k of the program folder.
    static QString ScanFile(int k);

    // Empties the photo box.
    void clearPhoto();
    // The composite "Select All" made for the stay being added and the
    // photo stem it was named in (empty when none): the save moves it.
    QString newComposite() const { return m_newComposite; }
    QString newCompositeStem() const { return m_newCompositeStem; }
    // The stay is saved, cancelled or closed: the pending scans are
    // forgotten (their files stay on disk) and a composite never saved goes.
    void discard();

private:
    void paintPhoto();
    bool scannerReady();
    void clearThumbnails();
    void returnFocus(QWidget *previous);
    void dropUnsavedComposites(const QString &keep = QString());
    // Shows or hides one of the panel's controls; the panel takes the mouse
    // where its shown controls are.
    void setShown(QWidget *control, bool shown);
    void updateMask();

    QLineEdit *m_imagePath;
    QLineEdit *m_stayNumber;
    Stay m_stay = Stay::None;
    QLabel *m_picScan = nullptr;
    QList<QLabel *> m_thumbs;          // picBox1..picBox4
    QList<QWidget *> m_buttons;        // the scan buttons
    // Composites made while adding and not saved: deleted when the stay is
    // cancelled, closed or saved without them. The latest one, with the
    // photo stem it was named in, is what the save moves.
    QStringList m_unsavedComposites;
    QString m_newComposite, m_newCompositeStem;
};
