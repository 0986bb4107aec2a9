#pragma once

#include "platform/vcl/grid_row_selection.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QPushButton;
class QWidget;
class TMemberPage;

// The member page's commands on the rows of the member grid: delete, move, the duplicate
// filter, recharge, remarks, selection, the six sorts and the ordering by a column title.
class TMemberListCommands : public QObject {
    Q_OBJECT
public:
    TMemberListCommands(QWidget &window, TMemberPage &page);

    void btnDeleteClientClick();
    void bsSkinButton22Click();
    void bsSkinButton24Click();
    void bsSkinButton54Click();
    void btnExportClientClick();
    void bsSkinXFormButton13Click();
    void bsSkinButton42Click();
    void N82Click();
    void N83Click();
    void N87Click();
    void N86Click();
    void N100Click();
    void N101Click();
    // A click on a title: the list ordered by that column, the selected members still
    // selected and the current one in view.
    void qryClientTypeTitleClick(int column);
    // Mouse button released on the grid: a Shift release marks the rows from the anchor.
    void qryClientTypeMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // Hides the mobile columns (sj, sj2) of the grid, now and after every new statement.
    void hideNumberColumns(bool hidden);
    // Hides the points column (hyjf) of the grid, now and after every new statement.
    void hidePointsColumn(bool hidden);

    QPushButton *btnDeleteClient = nullptr;
    QPushButton *bsSkinButton22 = nullptr;
    QPushButton *bsSkinButton24 = nullptr;
    QPushButton *bsSkinButton54 = nullptr;
    QPushButton *btnExportClient = nullptr;
    QPushButton *bsSkinXFormButton13 = nullptr;
    QPushButton *bsSkinButton42 = nullptr;
    QAction *N57 = nullptr;
    QAction *N59 = nullptr;
    QAction *N108 = nullptr;
    QAction *N61 = nullptr;
    QAction *N62 = nullptr;
    QAction *N82 = nullptr;
    QAction *N83 = nullptr;
    QAction *N87 = nullptr;
    QAction *N86 = nullptr;
    QAction *N100 = nullptr;
    QAction *N101 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The highlighted row a command on one member acts on.
    int currentRow() const;
    // The selected rows, in the order they were selected.
    std::vector<int> selectedRows() const;
    std::vector<int> memberIds(const std::vector<int> &rows) const;
    // Runs the member grid's statement and shows the count; errors are told.
    void openClients(const QString &sql, const QVariantList &values = {});
    void sortByPoints(bool descending);
    // The mobile and points columns hidden as they were asked.
    void applyHiddenColumns();

    QWidget &m_window;
    TMemberPage &m_page;
    bool m_numbersHidden = false;
    bool m_pointsHidden = false;
    GridRangeSelection m_rangeSelection;
};

// The member page's list commands of the window; nullptr before the customers area attached.
TMemberListCommands *MemberListCommandsOf(QWidget &window);
