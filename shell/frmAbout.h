#pragma once
// The About box: product name, version, credit and warning texts, and a
// button that starts the desktop's system-information tool.

#include <QWidget>

class QLabel;
class QPushButton;
class KeyPreview;

class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // "Version " and the build's major, minor and revision numbers.
    static QString versionLine();
    static QString productName();            // "VELMar (Hotel Management System)"
    static QString unavailableMessage();     // "System Information Is Unavailable At This Time"

    // Starts the system-information tool; says so when there is none.
    void StartSysInfo();

protected:

private:
    void Form_Load();
    void cmdOK_Click();

    QLabel *picIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblDisclaimer = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    KeyPreview *m_keys = nullptr;
};
