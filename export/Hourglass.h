#pragma once
// The hourglass pointer for the life of one object: set when made (on the
// user-interface thread of a widget application), restored when it goes,
// however the work ends.

#include <QApplication>
#include <QThread>

class Hourglass {
public:
    Hourglass()
    {
        m_set = qobject_cast<QApplication *>(QCoreApplication::instance())
            && QThread::currentThread() == QCoreApplication::instance()->thread();
        if (m_set)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Hourglass()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

private:
    bool m_set = false;
};
