#pragma once
// The marks that tell a SQLite company file's connections which ended
// without closing. Each connection that has the file open as a company keeps
// a mark beside it, "<file>-open-<unique>", locked (flock) while the
// connection lives and removed when it closes. The lock goes with the
// process, so a mark found unlocked was left by a connection that ended
// without closing (a crash, a kill, a power cut), or was left on purpose when
// a statement found the file damaged: the file is then checked whole before
// it is used again.

#include <QString>
#include <QStringList>

class OpenMark {
public:
    OpenMark() = default;
    ~OpenMark();
    OpenMark(const OpenMark &) = delete;
    OpenMark &operator=(const OpenMark &) = delete;

    // The marks beside file that no connection holds.
    static QStringList leftOver(const QString &file);
    // Removes marks found left over, once the file has been found sound.
    static void remove(const QStringList &marks);
    // Leaves a mark no connection holds, so that the next opening checks
    // the file whole. False when it cannot be made.
    static bool leaveUnheld(const QString &file);

    // Makes and holds this connection's mark beside file. False when the
    // folder cannot take it (the file is then used without one).
    bool hold(const QString &file);
    // Removes the mark held, if any (a clean close).
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    QString m_path;
};
