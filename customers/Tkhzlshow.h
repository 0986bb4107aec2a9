#pragma once

#include "data/dataset.h"

#include <QDialog>
#include <QPoint>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <optional>

class NumberedColumnsModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The member lookup popup: a borderless list of members to pick one from. The caller gives
// the statement (setCallerSql) and, optionally, a search text, places it and shows it
// modally; on Accepted it reads chosenRecord(). When shown it lists the caller's statement,
// or, when the search box holds a text, the members matching that text. F6 searches, F5, a
// double click or "确认(F5)" confirm, Esc or "关闭(Esc)" cancel.
class Tkhzlshow : public QDialog {
    Q_OBJECT
public:
    explicit Tkhzlshow(QWidget *parent = nullptr);

    // What the list shows with an empty search box; our own code writes the statement.
    void setCallerSql(const QString &sql, const QVariantList &values = {});
    // Opens the list: the caller's statement, then the search when the box is not empty.
    // Runs on the first show.
    void FormShow();
    // Lists the members that match the search box's text (F6).
    void search();
    void confirm();
    // The current row of the list; nothing when the list is empty or not open.
    std::optional<QSqlRecord> chosenRecord() const;

    TDataset ADOQuery1{QStringLiteral("ADOQuery1"), nullptr};
    QTableView *dbGridClient = nullptr;
    QLabel *lblSearch = nullptr;
    QLineEdit *edtSearcClientValue = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Opens ADOQuery1; false (after telling the user) when the statement failed.
    bool openList(const QString &sql, const QVariantList &values);
    // Columns as wide as their titles and texts, all of them in view.
    void fitColumns();

    NumberedColumnsModel *m_columns = nullptr;
    bool m_formShown = false;
};

// Where and on what the popup opens.
struct MemberLookupRequest {
    QString sql;
    QVariantList values;
    // Put into the search box: a text searches at once.
    QString searchText;
    // The popup's top-left corner on the screen; the window system places it otherwise.
    std::optional<QPoint> position;
};

// Shows the popup for one choice; the chosen row, or nothing when cancelled or empty.
std::optional<QSqlRecord> ChooseMemberRecord(QWidget *parent, const MemberLookupRequest &request);
