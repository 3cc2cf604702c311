#include "db/OpenMark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString prefixOf(const QString &file) { return QFileInfo(file).fileName() + QLatin1String("-open-"); }

// A new mark's path: unique across terminals and processes.
QString newMarkPath(const QString &file, const QString &prefix)
{
    const QFileInfo fi(file);
    return fi.absoluteDir().filePath(prefix + QUuid::createUuid().toString(QUuid::Id128));
}

// Makes a file of mode 0660 (the group's terminals share the folder) that
// says who made it, for a person looking at the folder. The descriptor, or
// -1.
int makeMark(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0)
        return -1;
    ::fchmod(fd, 0660);
    const QByteArray who = QStringLiteral("%1 %2\n").arg(QSysInfo::machineHostName()).arg(::getpid()).toLocal8Bit();
    if (::write(fd, who.constData(), size_t(who.size())) != who.size()) {
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return -1;
    }
    return fd;
}

}  // namespace

OpenMark::~OpenMark() { release(); }

QStringList OpenMark::leftOver(const QString &file)
{
    const QFileInfo fi(file);
    const QString prefix = prefixOf(file);
    QStringList found;
    // Names compared as they are: a company file's name may hold wildcard
    // characters.
    for (const QString &name : fi.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = fi.absoluteDir().filePath(name);
        // A lock taken at once means no connection holds the mark. A mark
        // that cannot be read is another user's, not ours to judge.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            found << path;
        ::close(fd);
    }
    return found;
}

void OpenMark::remove(const QStringList &marks)
{
    for (const QString &path : marks)
        ::unlink(QFile::encodeName(path).constData());
}

bool OpenMark::leaveUnheld(const QString &file)
{
    const int fd = makeMark(newMarkPath(file, prefixOf(file)));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool OpenMark::hold(const QString &file)
{
    release();
    // Made under another name and locked before it takes its own, so that
    // no other connection ever sees it unheld.
    const QString path = newMarkPath(file, prefixOf(file));
    const QString making = newMarkPath(file, QLatin1Char('.') + QFileInfo(file).fileName() + QLatin1String("-opening-"));
    const int fd = makeMark(making);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0
        || ::rename(QFile::encodeName(making).constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(QFile::encodeName(making).constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void OpenMark::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: no other connection takes it for left over.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
