#pragma once
// The login window: pick a company from the company list, type user id and
// password, OK. Opens the company's database, checks the user, fills the
// login values and hands over to the main window.

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Connection;
class KeyPreview;

class frmLogon : public QWidget {
    Q_OBJECT
public:
    explicit frmLogon(QWidget *parent = nullptr);
    ~frmLogon() override;

    // The data-file choice: bind the selected company to a data file the
    // user picks, or to the default data file of the program folder.
    void SelectDataFile();
    void UseDefaultDataFile();

signals:
    // A user logged in: the login values are set. The window closes next.
    void loggedIn();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();
    void keyF8();
    void keyF12();
    // Steps shared by both data-file procedures: check the file, register
    // its data source, bind the selected company to it, report.
    void bindCompanyToDataFile(const QString &name, const QString &path);
    int selectedCompanyCode(bool *ok) const;

    QLabel *lblHeading = nullptr;
    QFrame *fraStep3 = nullptr;
    QComboBox *cboDSNList = nullptr;
    QLineEdit *txtUID = nullptr;
    QLineEdit *txtPWD = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    KeyPreview *m_keys = nullptr;

    bool m_firstActivation = false;
    // The data-file choice runs after the company's database could not be
    // opened: binding it elsewhere needs the user's yes.
    bool m_rebindAfterFailure = false;
    // Our own message box closing re-activates the window; that activation
    // must not fill the list again (or show the same error again).
    bool m_ignoreNextActivation = false;
};
