/*
 * Builds the advanced member search from a table of box definitions and reads back the filled
 * boxes as (column, text) terms. The constructor walks Boxes once. It creates a combo box for the
 * sex entry, a masked line edit for each date and a plain line edit for the rest, lays them out
 * two per grid line, and records each in m_boxes with its column. searchTerms walks m_boxes in the
 * same order, so the terms keep the table's order. box() finds a control by the object name taken
 * from the table.
 */
#include "customers/TFmAdvSearchClient.h"

#include "customers/dialog_buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Chooses the control a definition gets: Sex gets a combo box, Date a line edit with a date mask,
// Text a plain line edit.
enum class BoxKind { Text, Sex, Date };

// caption is UTF-16 for the Chinese labels. name becomes the control's object name, and column
// becomes the first half of the control's search term.
struct BoxDefinition {
    const char16_t *caption;
    const char *name;
    const char *column;
    BoxKind kind;
};

// The order here is the order of the grid and of the search terms. Each Sex entry reassigns
// cbbSex, so that member points at the last one.
constexpr BoxDefinition Boxes[] = {
    {u"姓名", "edtName", "khmc", BoxKind::Text},
    {u"手机", "edtMobile", "sj", BoxKind::Text},
    {u"手机1", "bsSkinEdit10", "sj2", BoxKind::Text},
    {u"身份证", "bsSkinEdit9", "sfz", BoxKind::Text},
    {u"介绍人", "edtIJSR", "jsr", BoxKind::Text},
    {u"星级", "edtXJ", "khxj", BoxKind::Text},
    {u"Q   Q", "edtPqq", "qq", BoxKind::Text},
    {u"备注", "edtFbz", "bz", BoxKind::Text},
    {u"称呼", "bsSkinEdit8", "ch", BoxKind::Text},
    {u"职务", "bsSkinEdit7", "zw", BoxKind::Text},
    {u"邮箱", "bsSkinEdit6", "email", BoxKind::Text},
    {u"通信地址", "bsSkinEdit4", "txdz", BoxKind::Text},
    {u"业务员", "edtAddress", "ywy", BoxKind::Text},
    {u"公司名称", "bsSkinEdit2", "gsmc", BoxKind::Text},
    {u"公司电话", "bsSkinEdit3", "dh", BoxKind::Text},
    {u"关键字", "bsSkinEdit1", "gjz", BoxKind::Text},
    {u"公司主页", "bsSkinEdit5", "zy", BoxKind::Text},
    {u"客户来源", "bsSkinEdit12", "ly", BoxKind::Text},
    {u"公司行业", "edtgshy", "hy", BoxKind::Text},
    {u"性别", "cbbSex", "xb", BoxKind::Sex},
    {u"会员卡号", "bsSkinEdit11", "hykh", BoxKind::Text},
    {u"客户生日", "bsSkinDateEdit1", "sr", BoxKind::Date},
    {u"会员到期", "bsSkinDateEdit2", "hydq", BoxKind::Date},
    {u"创建时间", "bsSkinDateEdit3", "ctime", BoxKind::Date},
    {u"自定义时间", "bsSkinDateEdit4", "zdysj", BoxKind::Date},
    {u"自定义时间1", "bsSkinDateEdit5", "zdysj1", BoxKind::Date},
    {u"自定义时间2", "bsSkinDateEdit6", "zdysj2", BoxKind::Date},
    {u"自定义时间3", "bsSkinDateEdit7", "zdysj3", BoxKind::Date},
};

// Each grid line holds two caption/box pairs, so the grid has four columns: captions in 0 and 2,
// boxes in 1 and 3.
constexpr int BoxesPerLine = 2;

// Tells a touched date box from an untouched one, whose text holds only the mask's separators.
bool hasDigit(const QString &text)
{
    for (const QChar character : text) {
        if (character.isDigit())
            return true;
    }
    return false;
}

} // namespace

TFmAdvSearchClient::TFmAdvSearchClient(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAdvSearchClient"));
    setWindowTitle(QStringLiteral("高级查找"));
    auto *layout = new QVBoxLayout(this);
    groupBox = new QGroupBox(QStringLiteral("多条件搜索"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *grid = new QGridLayout(groupBox);
    int position = 0;
    for (const BoxDefinition &definition : Boxes) {
        Box box;
        box.column = QString::fromLatin1(definition.column);
        QWidget *widget = nullptr;
        if (definition.kind == BoxKind::Sex) {
            cbbSex = new QComboBox(groupBox);
            // The empty first item means no sex filter, because searchTerms skips empty text.
            cbbSex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
            box.list = cbbSex;
            widget = cbbSex;
        } else {
            box.edit = new QLineEdit(groupBox);
            box.date = definition.kind == BoxKind::Date;
            if (box.date)
                box.edit->setInputMask(QStringLiteral("9999-99-99"));
            widget = box.edit;
        }
        widget->setObjectName(QString::fromLatin1(definition.name));
        const int line = position / BoxesPerLine;
        const int column = (position % BoxesPerLine) * 2;
        grid->addWidget(new QLabel(QString::fromUtf16(definition.caption), groupBox), line,
                        column);
        grid->addWidget(widget, line, column + 1);
        m_boxes.push_back(box);
        ++position;
    }
    layout->addWidget(groupBox, 1);
    const DialogButtons buttons =
        AddDialogButtons(*this, *layout, QStringLiteral("搜索"), QStringLiteral("btnSearch"));
    btnSearch = buttons.ok;
    btnCancel = buttons.cancel;
    // Search only accepts the dialog; the boxes are read later through searchTerms.
    connect(btnSearch, &QPushButton::clicked, this, &QDialog::accept);
}

std::vector<std::pair<QString, QString>> TFmAdvSearchClient::searchTerms() const
{
    std::vector<std::pair<QString, QString>> terms;
    for (const Box &box : m_boxes) {
        // The constructor sets exactly one of list or edit on each box, so this picks whichever
        // exists.
        const QString text = box.list ? box.list->currentText() : box.edit->text();
        // A date box's text keeps the mask's separators until a digit is typed.
        if (text.isEmpty() || (box.date && !hasDigit(text)))
            continue;
        // Date text is passed on as typed, separators included, with no date check here.
        terms.emplace_back(box.column, text);
    }
    return terms;
}

QWidget *TFmAdvSearchClient::box(const QString &name) const
{
    // Searches the children of groupBox, which hold every box and caption; an unknown name gives
    // null.
    return groupBox->findChild<QWidget *>(name);
}
