#include "platform/vcl/grid_column_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

constexpr const char *FitterName = "telvoroGridColumnFit";

// Rows measured for a fit besides those in view: enough to see what a list holds, few enough
// that a list of 100,000 rows fits at once.
constexpr int RowsMeasured = 200;
// Free text gets at most the room of a short line of this many characters where the grid
// scrolls sideways anyway...
constexpr int FreeTextCharacters = 24;
// ...and never less than the room of these many, nor than these pixels.
constexpr int FreeTextLeastCharacters = 6;
constexpr int FreeTextLeastPixels = 100;

// A number, an amount, a date or a date with a time: a value, not a text to read.
bool isValue(const QString &text)
{
    static const QRegularExpression date(QStringLiteral("^\\s*\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}"));
    bool number = false;
    text.toDouble(&number);
    return number || date.match(text).hasMatch();
}

struct Measure {
    int natural = 0;
    bool holdsText = true;
    bool freeText = false;
};

class GridColumnFitter : public QObject {
public:
    explicit GridColumnFitter(QTableView &grid) : QObject(&grid), m_grid(grid)
    {
        setObjectName(QLatin1String(FitterName));
        QHeaderView *header = m_grid.horizontalHeader();
        // The fitter gives the room left to a column itself.
        m_fitting = true;
        header->setStretchLastSection(false);
        m_fitting = false;
        m_grid.installEventFilter(this);
        m_grid.viewport()->installEventFilter(this);
        header->installEventFilter(this);
        header->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, &GridColumnFitter::noteWidth);
        // Rows scrolled into view are measured as they come.
        connect(m_grid.verticalScrollBar(), &QScrollBar::valueChanged, this,
                &GridColumnFitter::measureRowsComingIntoView);
    }

    void follow(QAbstractItemModel *model)
    {
        if (m_model == model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        m_given.clear();
        m_least.clear();
        m_measures.clear();
        if (model) {
            // A reload measures afresh; rows that arrive, change or move in the same list
            // may widen a column, never narrow it.
            const auto measureOn = [this, model](auto signal, bool afresh) {
                connect(model, signal, this, [this, afresh] { measureLater(afresh); });
            };
            measureOn(&QAbstractItemModel::modelReset, true);
            measureOn(&QAbstractItemModel::columnsInserted, true);
            measureOn(&QAbstractItemModel::columnsRemoved, true);
            measureOn(&QAbstractItemModel::layoutChanged, false);
            measureOn(&QAbstractItemModel::rowsInserted, false);
            measureOn(&QAbstractItemModel::dataChanged, false);
            measureOn(&QAbstractItemModel::headerDataChanged, false);
            // A list emptied row by row is being loaded again.
            connect(model, &QAbstractItemModel::rowsRemoved, this,
                    [this] { measureLater(m_model && m_model->rowCount() == 0); });
        }
        measureLater(true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
            measureLater(false);
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            measureLater(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Widths given while a button is held on the titles are the user's.
            if (watched == m_grid.horizontalHeader()->viewport())
                m_userSizing = true;
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_grid.horizontalHeader()->viewport()) {
                m_userSizing = false;
                if (std::exchange(m_userSized, false))
                    fitLater();
            }
            break;
        case QEvent::Resize:
            // The new room is shared out at once, not a frame later; rows a taller grid
            // shows are measured.
            if (watched == m_grid.viewport() && !m_measureWanted && m_model == m_grid.model())
                layOut();
            else if (watched == m_grid.viewport())
                fitLater();
            if (watched == m_grid.viewport())
                measureRowsComingIntoView();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void measureLater(bool afresh)
    {
        m_measureWanted = true;
        m_measureAfresh = m_measureAfresh || afresh;
        fitLater();
    }

    // The view's first and last rows (visual), or -1 when it shows none.
    std::pair<int, int> rowsInView() const
    {
        const QHeaderView *rows = m_grid.verticalHeader();
        const int top = rows->visualIndexAt(0);
        if (top < 0)
            return {-1, -1};
        const int bottom = rows->visualIndexAt(m_grid.viewport()->height() - 1);
        return {top, bottom < 0 ? rows->count() - 1 : bottom};
    }

    // Rows that scroll into view, or that a taller grid shows, beyond those measured.
    void measureRowsComingIntoView()
    {
        if (m_measureWanted || !m_model || m_model != m_grid.model())
            return;
        const auto [top, bottom] = rowsInView();
        if (top >= 0 && (top < m_measuredFrom || bottom >= m_measuredTo))
            measureLater(false);
    }

    void fitLater()
    {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &GridColumnFitter::fit, Qt::QueuedConnection);
    }

    // A width the user drags a column to is that column's from now on; a width a form's own
    // code gives is the least the column gets; a column shown or hidden is measured anew.
    void noteWidth(int column, int oldWidth, int newWidth)
    {
        QHeaderView *header = m_grid.horizontalHeader();
        if (m_fitting)
            return;
        if (oldWidth == 0 || newWidth == 0) {
            measureLater(false);
            return;
        }
        if (header->stretchLastSection()
            || header->sectionResizeMode(column) != QHeaderView::Interactive)
            return;
        if (m_userSizing) {
            m_userWidths.insert(userKey(column), newWidth);
            m_userSized = true;
        } else if (m_given.value(column, -1) != newWidth) {
            m_least.insert(column, newWidth);
        }
    }

    // The user's widths follow the titles, which stay when the grid reloads or shows another
    // model of the same columns.
    QString userKey(int column) const
    {
        const QAbstractItemModel *model = m_grid.model();
        const QString title =
            model ? model->headerData(column, Qt::Horizontal).toString() : QString();
        return title.isEmpty() ? QString::number(column) : title;
    }

    bool fitted(int column) const
    {
        return !m_grid.isColumnHidden(column)
            && m_grid.horizontalHeader()->sectionResizeMode(column) == QHeaderView::Interactive;
    }

    void fit()
    {
        m_fitPending = false;
        if (m_grid.model() != m_model)
            follow(m_grid.model());
        if (!m_model)
            return;
        if (m_measureWanted)
            measure();
        layOut();
    }

    void measure()
    {
        m_measureWanted = false;
        if (std::exchange(m_measureAfresh, false))
            m_measures.clear();
        m_grid.ensurePolished();
        QHeaderView *header = m_grid.horizontalHeader();
        header->ensurePolished();
        const QHeaderView *rows = m_grid.verticalHeader();
        const int rowsInView = m_grid.viewport()->height() / qMax(1, rows->defaultSectionSize());
        const int measured = rowsInView + 1 + RowsMeasured;
        const int count = m_model->rowCount();
        const int top = qMax(0, rows->visualIndexAt(0));
        const int sampleEnd = qMin(count, top + measured);
        noteRowsMeasured(top, measured, count);
        // The view's public measure, as a fit to contents takes it, over the rows in view and
        // those around them.
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(measured);
        const QAbstractItemView &view = m_grid;
        for (int column = 0; column < m_model->columnCount(); ++column) {
            if (!fitted(column))
                continue;
            Measure measure;
            measure.natural =
                qMax(view.sizeHintForColumn(column), header->sectionSizeHint(column));
            measure.freeText =
                m_model->headerData(column, Qt::Horizontal, GridFreeTextRole).toBool();
            const auto earlier = m_measures.constFind(column);
            if (earlier != m_measures.cend()) {
                // The same list: the column keeps room for what it showed before.
                measure.natural = qMax(measure.natural, earlier->natural);
                measure.holdsText = earlier->holdsText;
                m_measures.insert(column, measure);
                continue;
            }
            bool valuesOnly = true;
            bool anyValue = false;
            for (int row = top; row < sampleEnd && valuesOnly; ++row) {
                const QString text =
                    m_model->index(rows->logicalIndex(row), column).data().toString();
                if (text.isEmpty())
                    continue;
                anyValue = true;
                valuesOnly = isValue(text);
            }
            measure.holdsText = !(anyValue && valuesOnly);
            m_measures.insert(column, measure);
        }
        header->setResizeContentsPrecision(precision);
    }

    // The rows sizeHintForColumn measures from `top`, `measured` in all: those in view, then
    // one above and one below in turn, the rest on one side where the other has no more; from
    // the top down where the grid is hidden or its rows do not fill it.
    void noteRowsMeasured(int top, int measured, int count)
    {
        const int bottom = m_grid.verticalHeader()->visualIndexAt(m_grid.viewport()->height());
        if (!m_grid.isVisible() || bottom < 0) {
            m_measuredFrom = top;
            m_measuredTo = qMin(count, top + measured);
            return;
        }
        const int extra = qMax(0, measured - (bottom - top + 1));
        const int below = count - 1 - bottom;
        int upward = qMin(top, extra / 2);
        const int downward = qMin(below, extra - upward);
        upward = qMin(top, extra - downward);
        m_measuredFrom = top - upward;
        m_measuredTo = bottom + 1 + downward;
    }

    void layOut()
    {
        QHeaderView *header = m_grid.horizontalHeader();
        const int character = QFontMetrics(m_grid.font()).horizontalAdvance(QChar(0x6C49));
        QList<int> columns;
        QList<int> freeText;
        QList<int> stretchable;
        QHash<int, int> widths;
        int room = m_grid.viewport()->width();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            if (!fitted(column) || !m_measures.contains(column)) {
                room -= header->sectionSize(column);
                continue;
            }
            columns.append(column);
            const auto userWidth = m_userWidths.constFind(userKey(column));
            if (userWidth != m_userWidths.cend()) {
                widths.insert(column, *userWidth);
                room -= *userWidth;
                continue;
            }
            const Measure &measure = m_measures[column];
            if (measure.freeText) {
                freeText.append(column);
                continue;
            }
            stretchable.append(column);
            widths.insert(column, qMax(measure.natural, m_least.value(column)));
            room -= widths.value(column);
        }
        if (columns.isEmpty())
            return;
        if (!freeText.isEmpty()) {
            QHash<int, int> least;
            int leastTotal = 0;
            for (const int column : freeText) {
                least.insert(column, std::max({FreeTextLeastPixels,
                                               FreeTextLeastCharacters * character,
                                               header->sectionSizeHint(column),
                                               m_least.value(column)}));
                leastTotal += least.value(column);
            }
            const bool scrolls = leastTotal > room;
            for (int index = 0; index < freeText.size(); ++index) {
                const int column = freeText.at(index);
                // Where the grid scrolls anyway, the text gets what it needs up to a short
                // line; else the free texts share the room left, each as much as the others.
                const int wanted = scrolls
                    ? qMin(m_measures.value(column).natural, FreeTextCharacters * character)
                    : room / int(freeText.size() - index);
                const int width = qMax(wanted, least.value(column));
                widths.insert(column, width);
                room -= width;
            }
        } else if (room > 0 && header->stretchSectionCount() == 0 && !stretchable.isEmpty()) {
            int stretched = stretchable.last();
            for (const int column : stretchable) {
                if (m_measures.value(column).holdsText)
                    stretched = column;
            }
            widths[stretched] += room;
        }
        m_fitting = true;
        for (const int column : columns) {
            const int width = widths.value(column);
            m_given.insert(column, width);
            if (m_grid.columnWidth(column) != width)
                header->resizeSection(column, width);
        }
        m_fitting = false;
    }

    QTableView &m_grid;
    QPointer<QAbstractItemModel> m_model;
    QHash<int, Measure> m_measures;
    // The widths the fitter gave, and the least widths a form's code gave, by column; the
    // widths the user gave, by title.
    QHash<int, int> m_given;
    QHash<int, int> m_least;
    QHash<QString, int> m_userWidths;
    bool m_userSizing = false;
    bool m_userSized = false;
    bool m_fitPending = false;
    bool m_measureWanted = true;
    bool m_measureAfresh = true;
    // The rows (visual) the last measure covered.
    int m_measuredFrom = 0;
    int m_measuredTo = 0;
    bool m_fitting = false;
};

} // namespace

void FitGridColumns(QTableView &grid)
{
    // Only the fitter bears this name among the grid's own children.
    auto *fitter = static_cast<GridColumnFitter *>(
        grid.findChild<QObject *>(QLatin1String(FitterName), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new GridColumnFitter(grid);
    fitter->follow(grid.model());
}
