/*
 * Starts a counter sale for the member on the desk. It clears the temporary sale table tempxf. A
 * count card with uses left goes on to the count-card sale, and an empty desk first loads the
 * walk-in customer. The checkout is then filled from the desk member's labels and shown modally,
 * and the desk's lists are reopened afterwards. Any DatabaseError on this path is shown as an
 * error message instead of leaving StartCounterSale.
 */
#include "sales/counter_sale.h"

#include "customers/desk_lists.h"
#include "customers/desk_member_loader.h"
#include "data/TdmSMS.h"
#include "data/database_error.h"
#include "data/desk_member.h"
#include "data/sql_statement.h"
#include "data/timestamp.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/count_card_entry.h"

#include <QDateEdit>
#include <QLabel>
#include <QSqlRecord>

#include <memory>
#include <vector>

namespace {

const QString CountCard = QStringLiteral("计次卡");
const QString WalkInCustomer = QStringLiteral("零散客户");

void notice(const QString &text)
{
    vcl::MessageBox(text, vcl::CaptionNoticeInfo, vcl::Buttons::Ok, vcl::Icon::Information);
}

// The walk-in customer onto the desk; false (after telling why) when it is missing, is there
// twice or is a count card.
bool loadWalkInCustomer(TdmSMS &module)
{
    QSqlQuery query = RunStatement(module.connClient.database(),
                                   QStringLiteral("SELECT * FROM Custom WHERE khmc = ?"),
                                   {WalkInCustomer});
    std::vector<QSqlRecord> rows;
    // At most two rows are read, since two are enough to tell a duplicate from a single match.
    while (query.next() && rows.size() < 2)
        rows.push_back(query.record());
    if (rows.size() != 1) {
        notice(QStringLiteral("零散客户被删除，请选择会员消费，同时请尽快联系我们给您增加零散客户！"));
        return false;
    }
    // Count cards are sold through the count-card use, so the walk-in row may not be one.
    if (rows.front().value(QStringLiteral("klx")).toString() == CountCard) {
        notice(QStringLiteral("计次卡不能在此消费！"));
        return false;
    }
    LoadDeskMember(module, rows.front());
    return true;
}

void fillCheckout(TuFmuCustomXF &checkout)
{
    const ConsumptionDeskMember &desk = DeskMember();
    const DeskMemberLabels &labels = desk.labels;
    checkout.khmc->setText(labels.khmc);
    checkout.labPhone->setText(labels.labPhone);
    checkout.hyjf->setText(labels.hyjf);
    checkout.hyje->setText(labels.hyje);
    checkout.labgsmc->setText(labels.labgsmc);
    // The bill number is "XF" followed by the current timestamp text.
    checkout.LabDhao->setText(QStringLiteral("XF") + TimestampText());
    checkout.bsSkinDateEdit2->setDate(vcl::Today());
    checkout.bsSkinLabel6->setText(QStringLiteral("注：") + labels.xflx);
    checkout.kajb->setText(labels.kajb);
    const Money rate = desk.MemberDiscountRate;
    // A rate of exactly 1 is followed by " 无折扣", and any other rate by "  折".
    checkout.Label1->setText(rate.toText()
                             + (rate == Money::fromWhole(1) ? QStringLiteral(" 无折扣")
                                                            : QStringLiteral("  折")));
    checkout.Label14->setText(labels.Label14);
}

void runCheckout(QWidget &window, TdmSMS &module)
{
    // The table is cleared again here, so each checkout opens on an empty tempxf.
    module.ExecSql(QStringLiteral("DELETE FROM tempxf"));
    {
        const std::unique_ptr<TuFmuCustomXF> checkout(new TuFmuCustomXF(&window));
        // The global uFmuCustomXF points at the checkout before FormCreate and the filling run;
        // the end of the block frees the window.
        uFmuCustomXF = checkout.get();
        checkout->FormCreate();
        fillCheckout(*checkout);
        vcl::ShowModal(checkout.get());
    }
    // This runs only after the modal checkout has returned and been freed.
    ReopenDeskLists(module);
}

bool hasUsesLeft(const QString &remaining)
{
    const std::optional<Money> uses = Money::tryParse(remaining);
    // Uses remain unless the text is blank or parses as zero; text that does not parse counts as
    // uses left. For example, "" and "0" give false, while "3" and "abc" give true.
    return !remaining.trimmed().isEmpty() && (!uses || !uses->isZero());
}

} // namespace

void StartCounterSale(QWidget &window)
{
    if (!dmSMS)
        return;
    try {
        dmSMS->ExecSql(QStringLiteral("DELETE FROM tempxf"));
        const ConsumptionDeskMember &desk = DeskMember();
        // A loaded count-card member never reaches the checkout: it either goes to the count-card
        // sale or is refused when no uses are left.
        if (desk.loaded() && desk.labels.Label14 == CountCard) {
            if (hasUsesLeft(desk.labels.knje))
                StartCountCardSale(window);
            else
                notice(QStringLiteral("会员次数已用完，不能消费！"));
            return;
        }
        // When no member is loaded, the walk-in customer is loaded first; if that fails, the
        // message has already been shown and the sale stops.
        if (!desk.loaded() && !loadWalkInCustomer(*dmSMS))
            return;
        runCheckout(window, *dmSMS);
    } catch (const DatabaseError &error) {
        vcl::ShowError(error.message());
    }
}
