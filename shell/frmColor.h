#pragma once
// The colour choice: picks the skin file that gives every window its look,
// shows what it looks like, stores it in the settings file and applies it to
// the main window and the open working windows.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmColor : public QWidget {
    Q_OBJECT
public:
    explicit frmColor(QWidget *parent = nullptr);

    // The shipped skins as (name, path): the ".skn" files of the program
    // folder's "skins" folder, then the built-in ones no file there replaces.
    static QList<QPair<QString, QString>> shippedSkins();

    // A skin path as the main window reads it: relative to the program folder.
    static QString resolvedPath(const QString &path);

    void Command1_Click();         // "Load Skin"
    void RIVIRIVBUTTON1_Click();   // "&Save"
    void RIVIRIVBUTTON2_Click();   // "&Cancel"

protected:

private:
    void Form_Load();
    void updatePreview();
    void selectListedSkin();

    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *RIVIRIVBUTTON1 = nullptr;
    QPushButton *RIVIRIVBUTTON2 = nullptr;
    QListWidget *lstSkins = nullptr;
    QFrame *picPreview = nullptr;
    QLabel *lblPreview = nullptr;
};
