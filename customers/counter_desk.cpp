/*
 * Builds the counter's member desk: a lookup row of buttons, a two-column grid of caption and
 * value labels, two hidden labels, and the TDeskGrids lists. The labels copy DeskMember(): its
 * changed signal runs showDesk, so a lookup only has to load a member through LoadDeskMemberById
 * for the labels to follow. Enter, the search button, browsing and the IC card button all end in
 * LookUpDeskMembers or chooseMember. Each then reloads the lists with its own counts of bills and
 * calls.
 */
#include "customers/counter_desk.h"

#include "customers/Tkhzlshow.h"
#include "customers/desk_grids.h"
#include "customers/desk_member_loader.h"
#include "data/TdmSMS.h"
#include "data/desk_lists.h"
#include "data/desk_member.h"
#include "data/member_card_reading.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The base query of every member popup the desk opens; the search text is passed separately.
const QString AllMembers = QStringLiteral("Select *  from Custom ");
// How many bills and calls the desk lists after a lookup, a search and a browse.
constexpr int NewestBills = 20;
constexpr int NewestCalls = 20;
constexpr int SearchNewestCalls = 10;

} // namespace

TCounterDesk::TCounterDesk(QWidget &window, QWidget *parent)
    : QFrame(parent), m_window(window)
{
    setObjectName(QStringLiteral("pnlCounterDesk"));
    auto *layout = new QVBoxLayout(this);

    auto *lookupRow = new QHBoxLayout;
    lookupRow->addWidget(new QLabel(QStringLiteral("请输入会员卡编号或姓名"), this));
    bsSkinEdit1 = new QLineEdit(this);
    bsSkinEdit1->setObjectName(QStringLiteral("bsSkinEdit1"));
    lookupRow->addWidget(bsSkinEdit1, 1);
    // Adds the buttons left to right after the lookup box, which takes the row's spare width
    // through its stretch factor 1.
    const auto button = [this, lookupRow](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        lookupRow->addWidget(b);
        return b;
    };
    bsSkinButton1 = button("bsSkinButton1", QStringLiteral("查询(回车)"));
    btnShowkh = button("btnShowkh", QStringLiteral("浏览(F8)"));
    btnAddCustom = button("btnAddCustom", QStringLiteral("增加会员(F5)"));
    bsSkinButton4 = button("bsSkinButton4", QStringLiteral("清除会员信息"));
    bsSkinButton7 = button("bsSkinButton7", QStringLiteral("增加消费(F2)"));
    bsSkinButton6 = button("bsSkinButton6", QStringLiteral("积分管理"));
    bsSkinButton5 = button("bsSkinButton5", QStringLiteral("查看备注"));
    bsSkinButton136 = button("bsSkinButton136", QStringLiteral("读取IC卡"));
    layout->addLayout(lookupRow);

    // The action is parented to the main window, so it lives as long as that window and not just
    // this desk.
    showkh = new QAction(QStringLiteral("浏览(F8)"), &window);
    showkh->setObjectName(QStringLiteral("showkh"));
    // F8 reaches it through the main window's key preview.
    window.addAction(showkh);

    auto *grid = new QGridLayout;
    int row = 0;
    int column = 0;
    // Fills the grid two caption and value pairs per row: khmc goes to row 0, columns 0 and 1,
    // hykh to row 0, columns 2 and 3, and knje wraps to row 1, columns 0 and 1.
    const auto field = [this, grid, &row, &column](const char *name, QLabel **caption,
                                                   const QString &captionText) {
        auto *captionLabel = new QLabel(captionText, this);
        // Only knje and hyje pass a caption pointer. Their captions start empty and get their text
        // from DeskMember's labels in showDesk.
        if (caption) {
            *caption = captionLabel;
            // Names the caption by the member it is stored in; any pointer other than
            // bsSkinLabel5's is named bsSkinLabel13.
            captionLabel->setObjectName(caption == &bsSkinLabel5 ? QStringLiteral("bsSkinLabel5")
                                                                 : QStringLiteral("bsSkinLabel13"));
        }
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(captionLabel, row, column * 2, Qt::AlignRight);
        grid->addWidget(value, row, column * 2 + 1);
        if (++column == 2) {
            column = 0;
            ++row;
        }
        return value;
    };
    khmc = field("khmc", nullptr, QStringLiteral("会员姓名："));
    khmc->setStyleSheet(QStringLiteral("color: red;"));
    hykh = field("hykh", nullptr, QStringLiteral("会员卡号："));
    knje = field("knje", &bsSkinLabel5, QString());
    hyje = field("hyje", &bsSkinLabel13, QString());
    hyjf = field("hyjf", nullptr, QStringLiteral("会员积分："));
    Label14 = field("Label14", nullptr, QStringLiteral("会员卡的类型："));
    kajb = field("kajb", nullptr, QStringLiteral("会员卡级别："));
    labPhone = field("labPhone", nullptr, QStringLiteral("联系电话："));
    labgsmc = field("labgsmc", nullptr, QStringLiteral("公司名称："));
    Label16 = field("Label16", nullptr, QStringLiteral("最后消费时间："));
    bsSkinLabel9 = field("bsSkinLabel9", nullptr, QStringLiteral("会员到期时间："));
    Label15 = field("Label15", nullptr, QStringLiteral("联系地址："));
    layout->addLayout(grid);
    // hyid and xflx are never shown, but showDesk fills them like the visible labels.
    hyid = new QLabel(this);
    hyid->setObjectName(QStringLiteral("hyid"));
    hyid->hide();
    xflx = new QLabel(this);
    xflx->setObjectName(QStringLiteral("xflx"));
    xflx->hide();
    // The lists get the lookup box itself, not a copy of its text.
    grids = new TDeskGrids(*bsSkinEdit1, this);
    layout->addWidget(grids, 1);

    connect(bsSkinEdit1, &QLineEdit::returnPressed, this, &TCounterDesk::bsSkinEdit1Return);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TCounterDesk::bsSkinButton1Click);
    connect(btnShowkh, &QPushButton::clicked, this, &TCounterDesk::showkhExecute);
    connect(showkh, &QAction::triggered, this, &TCounterDesk::showkhExecute);
    connect(bsSkinButton4, &QPushButton::clicked, this, &TCounterDesk::bsSkinButton4Click);
    // The remark button is handled by the lists' own slot.
    connect(bsSkinButton5, &QPushButton::clicked, grids, &TDeskGrids::bsSkinButton5Click);
    connect(bsSkinButton136, &QPushButton::clicked, this, &TCounterDesk::bsSkinButton136Click);
    // Every change of the served member refreshes all sixteen labels.
    connect(&DeskMember(), &ConsumptionDeskMember::changed, this, &TCounterDesk::showDesk);
    // Fills the labels at once with whatever member is being served when the desk is built.
    showDesk();
}

void TCounterDesk::showDesk()
{
    const DeskMemberLabels &labels = DeskMember().labels;
    // Pairs each label with the DeskMember text it shows; the loop below copies them in this
    // order.
    const std::pair<QLabel *, const QString *> shown[] = {
        {khmc, &labels.khmc},       {knje, &labels.knje},
        {hyjf, &labels.hyjf},       {hyje, &labels.hyje},
        {labgsmc, &labels.labgsmc}, {labPhone, &labels.labPhone},
        {hyid, &labels.hyid},       {xflx, &labels.xflx},
        {hykh, &labels.hykh},       {Label14, &labels.Label14},
        {kajb, &labels.kajb},       {Label16, &labels.Label16},
        {bsSkinLabel9, &labels.bsSkinLabel9}, {Label15, &labels.Label15},
        {bsSkinLabel5, &labels.bsSkinLabel5}, {bsSkinLabel13, &labels.bsSkinLabel13},
    };
    for (const auto &[label, text] : shown)
        label->setText(*text);
}

void TCounterDesk::bsSkinEdit1Return()
{
    const QString text = bsSkinEdit1->text();
    if (text.isEmpty()) {
        showkhExecute();
        return;
    }
    if (!dmSMS)
        return;
    // A lookup that loads nobody leaves the desk, its password included, as it was.
    const QList<int> found = LookUpDeskMembers(*dmSMS, text);
    if (found.size() == 1 && LoadDeskMemberById(*dmSMS, found.first())) {
        // After a successful lookup the box is emptied and the newest 20 bills and 20 calls are
        // listed.
        bsSkinEdit1->clear();
        grids->reloadLists(NewestBills, NewestCalls);
        return;
    }
    bsSkinButton1Click();
}

void TCounterDesk::bsSkinButton136Click()
{
    const std::optional<QString> number = ReadMemberCard(CounterWrongCardText);
    if (!number)
        return;
    bsSkinEdit1->setText(*number);
    // A successful lookup empties the box, so the number is written back afterwards to keep it
    // visible.
    bsSkinEdit1Return();
    bsSkinEdit1->setText(*number);
}

void TCounterDesk::bsSkinButton1Click()
{
    const QString text = bsSkinEdit1->text();
    if (text.isEmpty()) {
        showkhExecute();
        return;
    }
    // The search result is ignored; the lists reload with 20 bills and 10 calls either way.
    chooseMember(text);
    grids->reloadLists(NewestBills, SearchNewestCalls);
}

void TCounterDesk::showkhExecute()
{
    // A cancel gives no row and still reaches the reload; the nullopt bill count there asks for
    // every bill.
    const std::optional<QSqlRecord> row = chooseMember(QString());
    // A chosen row without a name changes nothing; a choice or a cancel lists the desk again.
    if (row && row->value(QStringLiteral("khmc")).toString().isEmpty())
        return;
    grids->reloadLists(std::nullopt, NewestCalls);
}

void TCounterDesk::bsSkinButton4Click()
{
    DeskMember().clear();
}

std::optional<QSqlRecord> TCounterDesk::chooseMember(const QString &searchText)
{
    if (!dmSMS)
        return std::nullopt;
    // The popup opens at a fixed point 220 by 240 from the main window's top-left corner,
    // converted to screen coordinates.
    const QPoint position = m_window.mapToGlobal(QPoint(220, 240));
    const std::optional<QSqlRecord> row =
        ChooseMemberRecord(&m_window, MemberLookupRequest{AllMembers, {}, searchText, position});
    // A row with an empty khmc is returned but loads nobody, so the desk keeps its member.
    if (row && !row->value(QStringLiteral("khmc")).toString().isEmpty())
        LoadDeskMemberById(*dmSMS, row->value(QStringLiteral("ID")).toInt());
    return row;
}
