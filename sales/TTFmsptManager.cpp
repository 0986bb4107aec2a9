// The goods editor's modes, its filling for a change, the group and the picture.
#include "sales/TTFmsptManager.h"

#include "core/main_window_state.h"
#include "customers/TchoosembForm1.h"
#include "customers/member_photo.h"
#include "customers/photo_picker.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/group_table.h"
#include "data/schema/database_schema.h"
#include "data/schema/field_text.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_store.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

// The constructor builds every control before connecting them, because connectCommands uses the
// widget pointers that buildLayout assigns; in the other order it would connect null pointers.
TTFmsptManager::TTFmsptManager(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    connectCommands();
}

void TTFmsptManager::connectCommands()
{
    // A QLabel has no double-click signal, so the picture label is watched through eventFilter
    // instead.
    pictureBox->installEventFilter(this);
    connect(autoNumberButton, &QPushButton::clicked, this,
            &TTFmsptManager::autoNumberButtonClick);
    connect(autoBarcodeButton, &QPushButton::clicked, this,
            &TTFmsptManager::autoBarcodeButtonClick);
    connect(txmEdit, &QLineEdit::textChanged, this, &TTFmsptManager::txmEditChange);
    connect(checkBarcodeButton, &QPushButton::clicked, this,
            &TTFmsptManager::checkBarcodeButtonClick);
    connect(printLabelButton, &QPushButton::clicked, this,
            &TTFmsptManager::printLabelButtonClick);
    connect(groupButton, &QToolButton::clicked, this, &TTFmsptManager::groupButtonClick);
    connect(saveButton, &QPushButton::clicked, this, &TTFmsptManager::saveButtonClick);
    // Cancel goes straight to reject, so nothing is written and savedGoodsId keeps whatever it
    // held.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TTFmsptManager::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on pictureBox is consumed (returning true stops further handling); every
    // other event and object goes on to the base filter.
    if (watched == pictureBox && event->type() == QEvent::MouseButtonDblClick) {
        pictureBoxDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TTFmsptManager::prepareAdd(const QString &groupId, const QString &groupName)
{
    AddMode = true;
    // Clearing the ID makes the next save append a row. Either group value may be empty here, and
    // saving then refuses until a group is chosen.
    m_goodsId.reset();
    setWindowTitle(QStringLiteral("增加商品"));
    groupIdEdit->setText(groupId);
    lidtextEdit->setText(groupName);
}

void TTFmsptManager::prepareChange(int goodsId, bool viewOnly)
{
    AddMode = false;
    m_goodsId = goodsId;
    setWindowTitle(QStringLiteral("修改商品"));
    // Only the save button is hidden in view-only mode; the fields stay editable.
    saveButton->setVisible(!viewOnly);
    // The duplicate-barcode button is hidden on a change, but the save still checks duplicates
    // itself while leaving this goods out.
    checkBarcodeButton->hide();
    if (!dmSMS)
        return;
    std::optional<QSqlRecord> goods;
    // A database error while loading is swallowed: the editor opens with its default field values
    // and shows no message.
    try {
        goods = LoadGoods(*dmSMS, goodsId);
    } catch (const DatabaseError &) {
    }
    if (goods)
        fillFromGoods(*goods);
}

void TTFmsptManager::fillFromGoods(const QSqlRecord &goods)
{
    // Through the column's kind, so money reads "12.5", not its units.
    const auto text = [&goods](const char *column) {
        const QString name = QString::fromLatin1(column);
        return ColumnFieldText(DatabaseFile::Main, QStringLiteral("spxx"), name,
                               goods.value(name));
    };
    // With purchase prices hidden the field shows 0 instead of the stored price; saveButtonClick
    // then leaves jhdj out of a change, so this 0 is never written back.
    jhdjEdit->setText(MainWindowState.HidePurchasePrice ? QStringLiteral("0") : text("jhdj"));
    groupIdEdit->setText(text("pid"));
    lidtextEdit->setText(text("lidtext"));
    // slEdit is not in this table, so the quantity field keeps its default "0" on a change.
    const std::pair<QLineEdit *, const char *> fields[] = {
        {spmcEdit, "spmc"}, {sbhEdit, "sbh"},   {txmEdit, "txm"},     {spdwEdit, "spdw"},
        {sggEdit, "sgg"},   {djEdit, "dj"},     {zgkcEdit, "zgkc"},   {zdkcEdit, "zdkc"},
        {zdzkEdit, "zdzk"}, {spgysEdit, "spgys"}, {spzkEdit, "spzk"}, {spdpjEdit, "spdpj"},
        {spppEdit, "sppp"}, {spcjEdit, "spcj"}, {spzpEdit, "spzp"}};
    for (const auto &[edit, column] : fields)
        edit->setText(text(column));
    spmmMemo->setPlainText(text("spmm"));
    // The combo boxes are editable, so a stored value missing from the list is still shown as
    // typed text.
    spysBox->setCurrentText(text("spys"));
    spcmBox->setCurrentText(text("spcm"));
    spjjBox->setCurrentText(text("spjj"));

    const QString picture = spzpEdit->text().trimmed();
    // showPicture returns quietly on an empty name or a file that does not load, leaving the
    // label's prompt text.
    if (!picture.isEmpty())
        showPicture(SafeMemberPhotoFile(picture));

    autoBarcodeButton->hide();
    autoBarcodeButton->setEnabled(false);
    // Setting txmEdit above already fired txmEditChange, which draws the small picture for 12 or
    // 13 characters. Only an exactly 12-character code draws the full set here; any other length,
    // e.g. a stored 13-digit code, offers the automatic button instead.
    if (txmEdit->text().size() == 12) {
        drawBarcodePictures(txmEdit->text());
    } else {
        autoBarcodeButton->show();
        autoBarcodeButton->setEnabled(true);
    }
}

void TTFmsptManager::showPicture(const QString &file)
{
    QPixmap picture;
    if (file.isEmpty() || !picture.load(file))
        return;
    // Scaled to the label's fixed 200×240 with the aspect ratio kept, so a 400×400 image shows as
    // 200×200.
    pictureBox->setPixmap(picture.scaled(pictureBox->size(), Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation));
}

void TTFmsptManager::groupButtonClick()
{
    TchoosembForm1 chooser(this);
    // The tree is copied from the parent's child QTreeWidget named "pmspType" when there is one;
    // otherwise it is loaded from the database, and a load error leaves the chooser empty with no
    // message.
    const QTreeWidget *goodsTree =
        parentWidget() ? parentWidget()->findChild<QTreeWidget *>(QStringLiteral("pmspType"))
                       : nullptr;
    if (goodsTree) {
        chooser.copyTree(*goodsTree);
    } else if (dmSMS) {
        try {
            chooser.copyTree(LoadGroupTree(dmSMS->connClient, GoodsGroups()));
        } catch (const DatabaseError &) {
        }
    }
    // Both group fields change only when a subgroup is chosen; cancelling the chooser keeps the
    // current group.
    if (const std::optional<ChosenGroup> group = ChooseSubGroup(chooser)) {
        groupIdEdit->setText(group->id);
        lidtextEdit->setText(group->name);
    }
}

void TTFmsptManager::pictureBoxDblClick()
{
    // The path field changes only when PickPhoto returns a value.
    if (const std::optional<QString> stored = PickPhoto(*pictureBox, QStringLiteral("pic")))
        spzpEdit->setText(*stored);
}
