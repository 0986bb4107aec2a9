#pragma once

#include <QFrame>
#include <QSqlRecord>
#include <QString>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TDeskGrids;

// The counter's member desk: the lookup box, its commands and the labels that show the member
// being served (DeskMember()).
class TCounterDesk : public QFrame {
    Q_OBJECT
public:
    TCounterDesk(QWidget &window, QWidget *parent);

    // Enter in the lookup box: an empty box browses; a text loads the one member it finds
    // and lists its newest bills and calls, or opens the member search with it.
    void bsSkinEdit1Return();
    // "查询(回车)": the member search with the box's text (an empty box browses); chosen or
    // not, the desk's lists follow.
    void bsSkinButton1Click();
    // "浏览(F8)": every member in the popup; chosen or not, the desk lists all the bills of
    // whoever it shows.
    void showkhExecute();
    // "清除会员信息".
    void bsSkinButton4Click();
    // "读取IC卡": the card's number looked up as if typed and entered; the number stays in the
    // box.
    void bsSkinButton136Click();

    QLineEdit *bsSkinEdit1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *btnShowkh = nullptr;
    QPushButton *bsSkinButton4 = nullptr;
    QPushButton *bsSkinButton5 = nullptr;
    QPushButton *bsSkinButton136 = nullptr;
    // "增加会员(F5)" and "增加消费(F2)": the main window binds them to its commands.
    QPushButton *btnAddCustom = nullptr;
    QPushButton *bsSkinButton7 = nullptr;
    // "积分管理": the main window binds it to the points command.
    QPushButton *bsSkinButton6 = nullptr;
    QAction *showkh = nullptr;

    QLabel *khmc = nullptr;
    QLabel *knje = nullptr;
    QLabel *hyjf = nullptr;
    QLabel *hyje = nullptr;
    QLabel *labgsmc = nullptr;
    QLabel *labPhone = nullptr;
    QLabel *hyid = nullptr;
    QLabel *xflx = nullptr;
    QLabel *hykh = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *kajb = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *bsSkinLabel9 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *bsSkinLabel5 = nullptr;
    QLabel *bsSkinLabel13 = nullptr;
    // The bills and calls of the desk member and the remark panel.
    TDeskGrids *grids = nullptr;

private:
    // Shows the member search popup and loads the chosen member when it has a name; the
    // chosen row, nothing when cancelled.
    std::optional<QSqlRecord> chooseMember(const QString &searchText);
    void showDesk();

    QWidget &m_window;
};
