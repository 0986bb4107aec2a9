/*
 * Copies one Custom row onto the desk member. Each column is first turned into the text the grids
 * show. The mobile number is masked for display when numbers are hidden and the operator lacks the
 * right, while the real number is kept aside. The level's discount rate is then looked up, and one
 * notifyChanged follows, so listeners see the whole member at once. LoadDeskMemberById reads the
 * row by ID first, and leaves the desk as it is when no row comes back.
 */
#include "customers/desk_member_loader.h"

#include "core/main_window_state.h"
#include "core/rights.h"
#include "data/TdmSMS.h"
#include "data/card_levels.h"
#include "data/desk_member.h"
#include "data/logged_row.h"
#include "data/schema/database_schema.h"
#include "data/schema/field_text.h"
#include "data/sql_statement.h"

#include <QSqlQuery>

namespace {

const QString CountCard = QStringLiteral("计次卡");
const QString MaskedPhone = QStringLiteral("***********");

bool phoneHidden()
{
    // Only an option text that trims to "1" hides numbers; any other value shows them.
    return MainWindowState.SystemOptions.HideNumbers.trimmed() == QLatin1String("1")
        && !HasRight(Right::DeleteMemberAndShowMobile);
}

} // namespace

void LoadDeskMember(TdmSMS &module, const QSqlRecord &member)
{
    // Each column as the grids show it (money and dates read as their texts).
    const auto text = [&member](const char *column) {
        const QString name = QLatin1String(column);
        return ColumnFieldText(DatabaseFile::Main, QStringLiteral("Custom"), name,
                               member.value(name));
    };
    ConsumptionDeskMember &desk = DeskMember();
    DeskMemberLabels &labels = desk.labels;
    desk.MemberPassword.clear();
    labels.khmc = text("khmc");
    labels.knje = text("knje");
    desk.DeskMemberMobile = text("sj");
    // DeskMemberMobile keeps the real number, and only the label gets the mask.
    labels.labPhone = phoneHidden() ? MaskedPhone : desk.DeskMemberMobile;
    labels.hyjf = text("hyjf");
    labels.hyje = text("hyje");
    labels.hyid = text("ID");
    labels.bsSkinMemo1 = text("zmm");
    labels.labgsmc = text("gsmc");
    labels.xflx = text("xflx");
    labels.hykh = text("hykh");
    labels.Label14 = text("klx");
    // A card type equal to "计次卡" switches both captions to count wording; every other type gets
    // money wording.
    const bool countCard = labels.Label14 == CountCard;
    labels.bsSkinLabel5 = countCard ? QStringLiteral("剩余次数：") : QStringLiteral("卡内余额：");
    labels.bsSkinLabel13 = countCard ? QStringLiteral("消费次数：") : QStringLiteral("累计金额：");
    labels.kajb = text("kmc");
    labels.Label16 = text("xfsj");
    labels.bsSkinLabel9 = text("hydq");
    labels.Label15 = text("txdz");
    desk.MemberPassword = text("khmm");
    // The rate is looked up by the level name taken from the kmc column.
    desk.MemberDiscountRate = LevelDiscountRate(module.connClient, labels.kajb);
    // Listeners are notified once, after every field is set.
    desk.notifyChanged();
}

bool LoadDeskMemberById(TdmSMS &module, int memberId)
{
    const std::optional<QSqlRecord> member =
        LoadRowById(module, QStringLiteral("Custom"), memberId);
    if (!member)
        return false;
    LoadDeskMember(module, *member);
    return true;
}
