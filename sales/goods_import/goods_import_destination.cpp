#include "sales/goods_import/goods_import_destination.h"

#include "core/session.h"
#include "data/TdmSMS.h"
#include "data/captions.h"
#include "data/database_error.h"
#include "platform/vcl/dialogs.h"
#include "sales/goods_import/goods_import_rows.h"

#include <QElapsedTimer>
#include <QTimer>

QStringList GoodsImportDestination::fieldCaptions() const
{
    return GoodsFieldCaptions;
}

QString GoodsImportDestination::missingField(const std::vector<std::optional<int>> &mapping) const
{
    if (mapping.empty() || !mapping[0])
        return QStringLiteral("商品名称不能为空。");
    if (mapping.size() < 2 || !mapping[1])
        return QStringLiteral("商品编号不能为空。");
    return QString();
}

namespace {

// The rows stored within about this long, in one turn of the event loop, share one commit.
// No transaction of the import is open when the loop turns, so any other save meanwhile is
// its own.
constexpr int SliceMilliseconds = 50;

} // namespace

GoodsImportDestination::~GoodsImportDestination() = default;

void GoodsImportDestination::start(ImportRun run)
{
    m_run = std::move(run);
    m_next = m_run.first;
    m_count = 0;
    m_committedCount = 0;
    if (dmSMS) {
        m_settings.emplace(dmSMS->connClient);
        m_statements.emplace(dmSMS->connClient.database());
    }
    m_turns->setInterval(0);
    m_turns->disconnect();
    QObject::connect(m_turns.get(), &QTimer::timeout, m_turns.get(), [this] { nextSlice(); });
    m_turns->start();
}

void GoodsImportDestination::nextSlice()
{
    if (!dmSMS || !m_statements || m_run.stopped() || m_next >= m_run.last) {
        finish();
        return;
    }
    // Another writer's transaction is left to finish first.
    if (dmSMS->connClient.inTransaction())
        return;
    try {
        dmSMS->connClient.beginTransaction();
    } catch (const DatabaseError &error) {
        m_run.report(m_count, {error.message()});
        finish();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    bool duplicate = false;
    try {
        do {
            duplicate = storeRow();
        } while (!duplicate && m_next < m_run.last && slice.elapsed() < SliceMilliseconds);
    } catch (...) {
        // Nothing of the slice stays open past this turn.
        try {
            dmSMS->connClient.rollback();
        } catch (const DatabaseError &) {
        }
        m_count = m_committedCount;
        throw;
    }
    if (!commitRows()) {
        finish();
        return;
    }
    // Told after the slice's transaction has ended, with no row stored meanwhile.
    if (duplicate) {
        m_turns->stop();
        vcl::MessageBox(QStringLiteral(" 导入有错误,编号重复。"));
        m_turns->start();
    }
}

bool GoodsImportDestination::storeRow()
{
    const GoodsImportRow row =
        ConvertGoodsImportRow(m_run.mapping, m_run.rowAt(m_next++), m_run.target);
    QStringList log = row.log;
    bool duplicate = false;
    if (row.columns) {
        try {
            const UseKeptStatements kept(*m_statements);
            if (StoreImportedGoods(*dmSMS, row, Session.LoginOperatorName)
                == GoodsImportResult::Stored)
                ++m_count;
            else
                duplicate = true;
        } catch (const DatabaseError &error) {
            log.append(QStringLiteral("[%1]  %2").arg(row.name, error.message()));
        }
    }
    m_run.report(m_count, log);
    return duplicate;
}

bool GoodsImportDestination::commitRows()
{
    try {
        dmSMS->connClient.commit();
        m_committedCount = m_count;
        return true;
    } catch (const DatabaseError &error) {
        try {
            dmSMS->connClient.rollback();
        } catch (const DatabaseError &) {
            // Already rolled back by the database.
        }
        m_count = m_committedCount;
        m_run.report(m_count, {error.message()});
    }
    return false;
}

void GoodsImportDestination::finish()
{
    m_turns->stop();
    m_statements.reset();
    m_settings.reset();
    m_run.finished();
}
