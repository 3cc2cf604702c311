#pragma once
// The data-entry window every master is made of: one result set over one
// table (adoPrimaryRS), a column of text boxes bound to its columns, a button
// bar (Add, Edit, Delete, Refresh, Search, Close; Update and Cancel in the
// places of Add and Edit; First, Previous, Next, Last), a status line and a
// pick list (DataGrid1) over the same result set.
//
// A master is a subclass that passes its parameters (EntryFormParams) to the
// constructor, adds any controls of its own, and then calls load(). It may
// override the virtual hooks below for its own rules.
//
//   class frmRoomG : public EntryForm {
//   public:
//       explicit frmRoomG(QWidget *parent = nullptr) : EntryForm(params(), parent) { load(); }
//   protected:
//       bool deleteAllowed() override;   // reserved codes
//   };
//
// Controls carry their names as object names: "cmdAdd", "txtFields(1)",
// "lblStatus", "DataGrid1", "lblLabels(3)"...

#include "db/UncertainCommit.h"
#include "masters/MasterUsage.h"
#include "money/NumberRule.h"
#include "shell/SaveRights.h"
#include "shell/WorkingWindow.h"

#include <QPointer>
#include <QString>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <optional>

class BoundCombo;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QFrame;
class KeyPreview;
class Connection;
class RecordSet;
class EntryGridModel;

// One bound box: txtFields(index) bound to a column. Places in twips; the
// label (when not empty) sits at labelLeft on the box's top line.
struct EntryField {
    int index = 0;
    QString column;
    QString label;           // "" = no label
    int left = 1800, top = 0, width = 3000, height = 285;
    int labelLeft = 120, labelWidth = 1600;
    bool hidden = false;
    bool rightAligned = false;
    bool required = false;   // a row is not saved with this box empty
    std::optional<NumberRule> number;  // a number box of this rule (ui/NumberBox.h)
    QString numberCaption;             // what a refusal calls a number box without a label
    bool hidesPassword = false;  // a connection string: the box shows it without its password

    // A labelled box at left/top with its width (twips).
    static EntryField box(int index, const char *column, const char *label, int left, int top, int width)
    {
        EntryField f;
        f.index = index;
        f.column = QString::fromLatin1(column);
        f.label = QString::fromLatin1(label);
        f.left = left;
        f.top = top;
        f.width = width;
        return f;
    }
    // The same box, which a row may not be saved without.
    EntryField asRequired() const
    {
        EntryField f = *this;
        f.required = true;
        return f;
    }
    // The same box, taking numbers of the kind.
    EntryField asNumber(NumberKind kind) const { return asNumber(NumberRule::of(kind)); }
    EntryField asNumber(const NumberRule &rule) const
    {
        EntryField f = *this;
        f.number = rule;
        return f;
    }
    // The same box, holding a connection string whose password is never
    // shown; left alone, the stored string is written back as read.
    EntryField hidingPassword() const
    {
        EntryField f = *this;
        f.hidesPassword = true;
        return f;
    }
};

struct EntryFormParams {
    QString windowName;      // object name, as the menu opens it ("frmRoomG")
    QString caption;         // window caption
    QString heading;         // lblLabels(3)
    QString query;           // query of the bound result set
    QVariantList queryParams; // values bound to the query's ? placeholders
    QString codeColumn;      // code column read by Add ("" = Add proposes no code)
    int codeBox = 0;         // txtFields index that receives the new code
    int focusBox = 1;        // txtFields index focused after Add and Edit
    QString sortColumn;      // sort column of Search
    QString updateCaption = QStringLiteral("&Update");
    bool showPosition = true;  // moves write "Record: n" on the status line
    int width = 6135, height = 3675;              // window, twips
    int gridLeft = 2640, gridTop = 0, gridWidth = 3255, gridHeight = 1935;  // DataGrid1, twips
    QMap<int, QString> gridCaptions;  // DataGrid1 column captions by position (others: the column name)
    QList<EntryField> fields;
    // A master whose rows other tables refer to: a row still in use is not
    // deleted (the refusal names what uses it).
    std::optional<MasterUsage::Master> usage;
    // Columns that name a master row (a room's room group): a save that
    // names another row than the one stored checks, inside its transaction,
    // that the row is still there (MasterUsage::StillThere).
    struct NamedMaster {
        QString column;
        MasterUsage::Master master;
    };
    QList<NamedMaster> namedMasters;
    // A row as the user names it ("The room"), in the refusal of a save or
    // delete over a row another terminal changed meanwhile.
    QString rowName = QStringLiteral("The row");
    // The column that tells the rows apart, by which a saved row is found
    // again ("" = codeColumn).
    QString keyColumn;
    // What the user calls a row when told the fate of a save or delete
    // whose commit went unanswered: the word, and the column whose value
    // follows it ("" = the key): "room" and Roname give "It was saved as
    // room 104." and "Room 104 was deleted.".
    QString rowWord = QStringLiteral("row");
    QString rowWordColumn;
};

class EntryForm : public QWidget, public WorkingWindow {
    Q_OBJECT
public:
    explicit EntryForm(const EntryFormParams &params, QWidget *parent = nullptr);
    ~EntryForm() override;

    const EntryFormParams &params() const { return m_params; }

    // The bound result set (null before load() or when the load failed).
    RecordSet *adoPrimaryRS() const { return m_rs.get(); }
    // txtFields(index); null when the window has no such box.
    QLineEdit *txtFields(int index) const;
    QPushButton *button(const QString &name) const;
    QLabel *lblStatus() const { return m_lblStatus; }
    QTableView *DataGrid1() const { return m_grid; }
    QString statusText() const;

    bool isAdding() const { return m_adding; }
    bool isEditing() const { return m_editing; }
    bool atRest() const { return !m_adding && !m_editing; }
    int savedBookmark() const { return m_savedBookmark; }

    // The window's actions, as the buttons and keys run them. Each catches
    // its own errors and shows them in the template's error box.
    void Add();
    void Edit();
    // True when saved (or nothing was pending).
    bool Update();
    void Cancel();
    void Delete();
    void Refresh();
    // A master may search its own way (the button runs the override).
    virtual void Search();
    void Pick();
    void First();
    void Last();
    void Next();
    void Previous();
    void Close();

    // Shows the rest buttons (true) or Update/Cancel (false), enables or
    // disables the moves and Exit, locks or unlocks the boxes.
    // A master may lock more boxes after the template's switch.
    virtual void SwitchEntryState(bool atRest);

    // A row being added or edited is typing not saved yet; saving it is
    // what the window's Update button does (a window may save its own way),
    // dropping it what its Cancel button does.
    bool holdsUnsavedTyping() const override { return !atRest(); }
    bool saveTyping() override;
    void discardTyping() override;
    std::optional<WriteRight> pendingWrite() const override
    {
        if (m_adding)
            return WriteRight::Add;
        if (m_editing)
            return WriteRight::Edit;
        return std::nullopt;
    }

protected:
    // Place, rights, result set, binding, last row, styling. A subclass calls
    // it at the end of its constructor. False when the result set could not
    // be opened (the error was shown; the window stays usable but empty).
    bool load();

    // The database the window reads, numbers and writes, all on one
    // connection. Default: the logged-in company's connection when the
    // window was made (null when none was open); a later login into the same
    // company keeps it, one into another company closes the window first.
    virtual Connection *connection() const;

    // The instance rule of Delete, run before the confirmation; false stops
    // the delete (the rule shows its own message).
    virtual bool deleteAllowed() { return true; }
    // The lowest code a new row may take: Add proposes the highest stored
    // code + 1 (1 for an empty table), never less than this.
    virtual qint64 lowestCode() const { return 1; }
    // Checks before Update writes; false keeps the window in its state (the
    // check shows its own message).
    virtual bool validate() { return true; }
    // After every move of the result set (the boxes show the new row).
    virtual void afterMove() {}
    // Runs inside the save's transaction right before the row is written;
    // false (with *error, shown by Update) writes nothing and keeps the
    // window in its state. For tests against rows other terminals change.
    virtual bool checkBeforeWrite(QString *error)
    {
        Q_UNUSED(error);
        return true;
    }
    // A window whose rows a store writes saves here, in place of the result
    // set's write-back: Update calls it after the field rules, validate and
    // writeBoxesToRow (the pending row holds what the user typed, the
    // stored values what was read). Saved: *key names the row saved (by
    // its key column), which Update then shows among the rows read again.
    // Refused: the window keeps its state (the store's refusal was shown);
    // ChangedMeanwhile also shows the row as another terminal left it.
    struct StoreSave {
        enum Outcome { NotAStore, Saved, Refused, ChangedMeanwhile } outcome = NotAStore;
        QString keyColumn;
        QVariant key;
        static StoreSave saved(const QString &keyColumn, const QVariant &key) { return {Saved, keyColumn, key}; }
        static StoreSave refused(bool changedMeanwhile) { return {changedMeanwhile ? ChangedMeanwhile : Refused, {}, {}}; }
    };
    virtual StoreSave saveToStore() { return {}; }
    // The current row's value of a column: as the pending row holds it
    // (what the user typed; the row as read while nothing is pending), or
    // as the row was read (stored). Invalid when there is no such column.
    QVariant rowValue(const char *column, bool stored) const;
    // After a store deleted the row whose `keyColumn` held `key`: the rows
    // read again, the one after it current (the last when none follows).
    void showAfterDelete(const QString &keyColumn, qint64 key);
    // Runs inside the delete's transaction right before the current row
    // goes; false (with *refusal, which is shown) keeps the row and ends the
    // delete where it is.
    virtual bool checkBeforeDelete(QString *refusal)
    {
        Q_UNUSED(refusal);
        return true;
    }
    // Delete after the rule and the confirmation: removes the current row
    // (after checkBeforeDelete, in one transaction) and moves to the next one
    // (the last when none follows). A master that deletes its own way
    // replaces it.
    virtual void deleteConfirmed();
    // Hands the boxes' texts to the pending row; false (error shown) when a
    // value does not fit its column. Subclasses with other bound controls
    // extend it.
    virtual bool writeBoxesToRow();

    // The field rules of the boxes (a name required; in a box the user
    // changed or a new row's, a number of the box's kind); false with the
    // refusal shown and the focus in the box. Update runs it first; a
    // window that saves its own way runs it before anything else.
    bool checkFields();
    // Shows the current row in the boxes.
    void showRow();
    // Whether the user changed a box's text from what the row showed.
    bool boxChanged(int index) const;
    // Shows a text in a box as the row's own (a window's own form of the
    // value), so that it counts as left alone until the user changes it.
    void setShownText(int index, const QString &text);
    // Reads the rows anew with another query (the window's mode changed) and
    // stands on the last one. Only at rest; false with the error shown.
    bool requery(const QString &query, const QVariantList &params);
    // After Update saved and after Cancel: the window is at rest again.
    virtual void backAtRest() {}
    // After a save or delete was refused because another terminal changed
    // the row meanwhile: the row was read again and the boxes the user left
    // alone show it. A window with controls of its own brings them up to the
    // row the same way (followStoredValue).
    virtual void rowReadAgain() {}
    // A bound list the user left at *shown takes the current row's stored
    // value of `column`, which becomes *shown; one the user changed keeps
    // the choice.
    void followStoredValue(BoundCombo *combo, const char *column, QVariant *shown);
    // Inside the save's or delete's transaction (after checkBeforeWrite or
    // checkBeforeDelete, which claim the stay first): claims the current row
    // as the window read it. False with *error when another terminal
    // changed it meanwhile (the row is read again once the transaction is
    // over) or on a database error.
    bool claimRowAsRead(bool deleting, QString *error);
    // Reads the current row again after another terminal changed it: the
    // boxes the user left alone (every box at rest) show the row as it is
    // now, then rowReadAgain runs.
    void lookAtChange();
    // A save or delete whose commit went unanswered (the database could
    // not be reached to tell whether it was saved): held with the key of the
    // row it wrote (a new row's key as the save took it), and looked up
    // before the next save (Update) or the next Delete of that row, so the
    // change is never written twice and the user is told which it was. The
    // words name the row by `named`, or else by the current row's value of
    // the row word's column (as typed for a save, as read for a delete).
    // True when `error` is such a commit.
    bool holdUnanswered(const DbError &error, bool deleting, const QVariant &key, const QVariant &named = {});
    // Before a save: a held save is looked up first. False when the save
    // must not go on; *saved then tells whether the held one was saved (the
    // window stands on the row, at rest) or not (the typing kept), the user
    // told either way.
    bool lookUpHeldSave(bool *saved);
    // The key column (EntryFormParams::keyColumn, else the code column).
    QString keyColumn() const;

    // While lookAtChange fills the boxes with the stored row: what a window
    // works out from a box's text (a tax from a tariff) is not worked out.
    bool showingStoredRow() const { return m_showingStoredRow; }

    // A window's own controls beside the bound boxes, in the boxes' small
    // font, placed in twips: a caption, a text box, and a bound list that is
    // locked at rest and cannot be left empty while adding or editing.
    QLabel *addExtraLabel(const char *name, const char *text, int left, int top);
    QLineEdit *addExtraBox(const char *name, int left, int top, int width, bool readOnly);
    BoundCombo *addExtraCombo(const char *name, int left, int top, int width);
    // Hands a bound list's choice to the pending row's column, only when
    // the user chose another value than the one shown from the row (a value
    // left alone is written back exactly as read); false with the error shown.
    bool writeComboToRow(BoundCombo *combo, const char *column, const QVariant &shown);
    // Makes the given controls' tab order their order in the list (null
    // entries are passed over).
    void chainTabOrder(std::initializer_list<QWidget *> controls);

    // The code Add proposes (the save still takes highest stored + 1 when
    // the proposal is left as it is). Default: the highest code stored + 1.
    virtual bool proposeCode(qint64 *code, QString *error) const;

    // The window's key map, run before the focused control sees the key;
    // true swallows the key. A master may take keys out of the map.
    virtual bool handleKey(QKeyEvent *event);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void wireKeys();
    void onMoveComplete();
    void syncGrid();
    void reloadGrid();
    void restoreOrder();
    bool takeCodeForSave(QString *error);
    // After a store saved the typing: at rest on the rows read again, the
    // row whose `keyColumn` holds `key` current.
    void showSaved(const QString &keyColumn, const QVariant &key);
    // After a delete whose held commit turned out saved: the rows read
    // again, the one after the deleted row current.
    void showAfterDeleteOf(const QVariant &key);
    // A held delete of the current row looked up at Delete: true when the
    // delete is to go on (it was not saved); false when done (it was saved,
    // said and shown) or not to be told yet (said).
    bool lookUpHeldDelete();
    // Whether a held save or delete is of the row `key`.
    bool holdsKey(const QVariant &key) const;
    // Whether the current row is still used (the master's usage); false
    // with *refusal naming what uses it, or the error.
    bool notInUse(QString *refusal);
    // Whether the user logged in now may make the write (his row read
    // again); false with *refusal.
    bool userMay(WriteRight right, QString *refusal) const;
    // Inside the save's transaction: the masters the pending row names
    // anew are still there; false with *error.
    bool namedMastersThere(QString *error);
    void unload();

    EntryFormParams m_params;
    std::shared_ptr<Connection> m_conn;
    std::unique_ptr<RecordSet> m_rs;
    QList<QPointer<QLineEdit>> m_boxes;        // by txtFields index
    QList<QString> m_shownTexts;               // what each box showed for the row
    QLabel *m_heading = nullptr;
    QLabel *m_lblStatus = nullptr;
    QTableView *m_grid = nullptr;
    EntryGridModel *m_gridModel = nullptr;
    QFrame *m_picture1 = nullptr;
    KeyPreview *m_keys = nullptr;
    bool m_adding = false;
    bool m_editing = false;
    int m_savedBookmark = 0;
    QString m_proposedCode;  // the code Add wrote into the code box
    bool m_unloaded = false;
    bool m_syncingGrid = false;
    bool m_changedMeanwhile = false;  // the last claim found the row changed
    bool m_showingStoredRow = false;  // lookAtChange is filling the boxes
    UncertainCommit m_unanswered;     // a save or delete whose commit went unanswered
    QVariant m_unansweredKey;
    bool m_unansweredDelete = false;
};
