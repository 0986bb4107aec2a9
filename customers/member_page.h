#pragma once

#include <QObject>

#include <initializer_list>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTreeWidget;
class QWidget;

// The member page's group tree, member grid and count, and its commands "增加会员" and
// "修改会员" that open the member editor.
class TMemberPage : public QObject {
    Q_OBJECT
public:
    explicit TMemberPage(QWidget &window, QWidget &page);

    // Reads the group tree again (which shows the first members) and the count.
    void reload();
    void showClientCount();

    // Adds a row of its own, under the rows of buttons already there, holding the buttons.
    void addButtonRow(std::initializer_list<QWidget *> buttons);

    void btnAddClientClick();
    void btnModifyClientClick();
    // "会员卡设置": the card levels and discount schemes, under right 9.
    void bsSkinXFormButton20Click();

    QTreeWidget *tvClientType = nullptr;
    QTableView *qryClientType = nullptr;
    QLabel *lblClientCount = nullptr;
    // The row of buttons above the grid; other commands of the page add theirs to it.
    QHBoxLayout *buttonBar = nullptr;
    QPushButton *btnAddClient = nullptr;
    QPushButton *btnModifyClient = nullptr;
    QPushButton *bsSkinXFormButton20 = nullptr;
    QMenu *treeMenu = nullptr;
    QMenu *gridMenu = nullptr;
    QAction *N48 = nullptr;
    QAction *MenuItem10 = nullptr;
    QAction *N8 = nullptr;

private:
    QWidget &m_window;
};

// The member page of the window; nullptr before the customers area attached.
TMemberPage *MemberPageOf(QWidget &window);
