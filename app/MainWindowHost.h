#pragma once
// Shows the main window once a user has logged in.

#include <QMainWindow>
#include <QObject>
#include <QPointer>

class QLabel;

class MainWindowHost : public QObject {
    Q_OBJECT
public:
    void showMainWindow();

private:
    QPointer<QMainWindow> m_main;
    QLabel *m_user = nullptr;
    QLabel *m_company = nullptr;
};
