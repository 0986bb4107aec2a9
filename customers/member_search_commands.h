#pragma once

#include <QObject>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;
class TMemberPage;

// How the member page finds members: the free-text search "查找" with its box, the advanced
// search "高级查找", a click on a group (its members and card totals) and the tree's
// "增加子组".
class TMemberSearchCommands : public QObject {
    Q_OBJECT
public:
    TMemberSearchCommands(QWidget &window, TMemberPage &page);

    void bsSkinXFormButton11Click();
    // Enter in the search box: searches, then empties the box.
    void edtSearcClientValueReturn();
    // "读IC卡": searches for the card's number as if typed and entered; the number stays in
    // the box.
    void bsSkinXFormButton25Click();
    void bsSkinButton80Click();
    void tvClientTypeClick();
    void N39Click();

    QLineEdit *edtSearcClientValue = nullptr;
    QPushButton *bsSkinXFormButton11 = nullptr;
    QPushButton *bsSkinXFormButton25 = nullptr;
    QPushButton *bsSkinButton80 = nullptr;
    QAction *N39 = nullptr;

private:
    QWidget &m_window;
    TMemberPage &m_page;
};
