#pragma once
// The scanner: SANE loaded at run time, so the application starts on a
// machine without it. Each use initialises SANE, does its work and ends
// SANE again, so a device that is plugged in later (or a changed
// SANE_CONFIG_DIR) is seen by the next use.

#include "scan/ScanError.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Dialogs;
class UserValues;

// One frame as a scanner sends it: rows of bytesPerLine bytes, grey (depth
// 1 for line art with 1 as black, 8 or 16) or red-green-blue (8 or 16 bits
// a sample); 16-bit samples in the machine's byte order. lines is -1 when
// the scanner did not know the height beforehand.
struct ScanFrame {
    bool colour = false;
    int depth = 8;
    int width = 0;
    int lines = -1;
    int bytesPerLine = 0;
    QByteArray bytes;
};

struct ScanDevice {
    QString name;         // SANE device name, e.g. "test:0"
    QString description;  // vendor, model and type
};

class Scanner {
public:
    // Results of acquireToFile.
    enum Result { Ok = 0, Cancelled = 1, Failed = 2 };
    // What availability() found.
    enum Availability { Available, NoLibrary, InitFailed, NoDevice };

    // The system's SANE library.
    static QString defaultLibraryName();
    // Where the chosen device is kept among the per-user values.
    static constexpr const char *SourceSection = "Scanner";
    static constexpr const char *SourceValue = "Source";

    // libraryName: a library name or path as QLibrary takes it (empty: the
    // system's). values: the per-user values that keep the chosen device
    // (none: the first listed device is used).
    explicit Scanner(const QString &libraryName = QString(), UserValues *values = nullptr);
    virtual ~Scanner();
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    QString libraryName() const { return m_libraryName; }
    void setUserValues(UserValues *values) { m_values = values; }

    // Library loaded, SANE starts and lists at least one device.
    virtual Availability availability();
    bool isAvailable() { return availability() == Available; }
    // The devices SANE lists (empty when it is not available).
    virtual QList<ScanDevice> devices();
    // Lists the devices through the dialogs' list choice (the kept device
    // preselected) and keeps the chosen one. False when there is no device
    // or the choice was cancelled; the kept device is then unchanged.
    virtual bool selectSource(Dialogs &dialogs);
    // The kept device name ("" when none was chosen).
    QString chosenSource() const;
    // Acquires one frame from the chosen device (else the first listed) in
    // colour where offered, and writes it by the file's suffix. Ok when the
    // file was written; Cancelled when the scan was cancelled (nothing
    // written, nothing to report); Failed otherwise (lastError says why).
    virtual int acquireToFile(const QString &file);
    // The picture a frame holds; null (and *why) for a frame of no known
    // format or without data.
    static QImage frameImage(const ScanFrame &frame, QString *why = nullptr);
    // The last failure of availability, devices or acquireToFile.
    ScanError lastError() const { return m_error; }
    QString errorString() const { return m_error.description; }

    // The entry points of the loaded library.
    struct Sane;

private:
    // Loads the library and resolves the entry points (once).
    bool load();
    // Starts SANE and lists the devices; end() ends SANE when it was started.
    Availability start(QList<ScanDevice> *list);
    void end();
    void fail(int number, const QString &description);

    QString m_libraryName;
    UserValues *m_values = nullptr;
    std::unique_ptr<Sane> m_sane;
    bool m_loadTried = false;
    bool m_started = false;
    QString m_chosen;   // the chosen device when there are no per-user values
    ScanError m_error;
    ScanError m_loadError;
};
