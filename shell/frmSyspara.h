#pragma once
// The System Parameters window: shows the application's options from the
// settings file as check boxes, lists and text boxes and writes every one of
// them back when it closes. There is no separate save or cancel.

#include "shell/WorkingWindow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmSyspara : public QWidget, public WorkingWindow {
    Q_OBJECT
public:
    explicit frmSyspara(QWidget *parent = nullptr);
    ~frmSyspara() override;

    // One settings key the window edits, in the order of loading and saving.
    struct Setting {
        enum Kind { List, Check, Text, Printer };
        const char *control;  // the control's object name
        const char *section;
        const char *key;
        Kind kind;
    };
    static const QList<Setting> &settings();

    // Writes every key, in order (what closing does). False when a key could
    // not be written; the others are written all the same.
    bool saveSettings();

    // Closing writes every setting, so nothing typed is lost when a login
    // closes the window.
    bool holdsUnsavedTyping() const override { return false; }
    bool saveTyping() override { return saveSettings(); }
    void discardTyping() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void Form_Load();
    void loadSetting(const Setting &s, const QString &value);
    QString valueOf(const Setting &s) const;
    void cmdBrowse_Click();

    QComboBox *Combo1 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLineEdit *txtPicPath = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdExit = nullptr;
    QComboBox *cmbBillPrinter = nullptr;
    QComboBox *cmbTransPrinter = nullptr;
    QComboBox *cmbRcptPrinter = nullptr;

    // Check-box keys holding a value a check box cannot show (neither 0 nor
    // 1): written back unchanged unless the user sets the box.
    QHash<QString, QString> m_keptValues;
    bool m_saved = false;
};
