#include "platform/vcl/grid_column_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>

namespace {

constexpr const char *FitterName = "telvoroGridColumnFit";

// Rows measured for a fit besides those in view: enough to see what a list holds, few enough
// that a list of 100,000 rows fits at once.
constexpr int RowsMeasured = 200;
// A column whose texts need more room than this many characters is free text...
constexpr int FreeTextCharacters = 24;
// ...and gets at least the room of these many, when the other columns leave it less.
constexpr int FreeTextLeastCharacters = 6;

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
        connect(header, &QHeaderView::sectionResized, this, &GridColumnFitter::noteWidth);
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
            const auto measureOn = [this, model](auto signal) {
                connect(model, signal, this, &GridColumnFitter::measureLater);
            };
            measureOn(&QAbstractItemModel::modelReset);
            measureOn(&QAbstractItemModel::layoutChanged);
            measureOn(&QAbstractItemModel::rowsInserted);
            measureOn(&QAbstractItemModel::rowsRemoved);
            measureOn(&QAbstractItemModel::columnsInserted);
            measureOn(&QAbstractItemModel::columnsRemoved);
            measureOn(&QAbstractItemModel::dataChanged);
            measureOn(&QAbstractItemModel::headerDataChanged);
        }
        measureLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            measureLater();
            break;
        case QEvent::Resize:
            // The new room is shared out at once, not a frame later.
            if (watched == m_grid.viewport() && !m_measureWanted && m_model == m_grid.model())
                layOut();
            else if (watched == m_grid.viewport())
                fitLater();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void measureLater()
    {
        m_measureWanted = true;
        fitLater();
    }

    void fitLater()
    {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QMetaObject::invokeMethod(this, &GridColumnFitter::fit, Qt::QueuedConnection);
    }

    // A width given by anyone but the fitter (a drag on the title, a form's own width) is the
    // least that column gets from now on; a column shown or hidden is measured anew.
    void noteWidth(int column, int oldWidth, int newWidth)
    {
        QHeaderView *header = m_grid.horizontalHeader();
        if (m_fitting)
            return;
        if (oldWidth == 0 || newWidth == 0) {
            measureLater();
            return;
        }
        if (header->stretchLastSection()
            || header->sectionResizeMode(column) != QHeaderView::Interactive
            || m_given.value(column, -1) == newWidth)
            return;
        m_least.insert(column, newWidth);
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
        m_grid.ensurePolished();
        QHeaderView *header = m_grid.horizontalHeader();
        header->ensurePolished();
        const QHeaderView *rows = m_grid.verticalHeader();
        const int rowsInView = m_grid.viewport()->height() / qMax(1, rows->defaultSectionSize());
        const int measured = rowsInView + 1 + RowsMeasured;
        const int top = qMax(0, rows->visualIndexAt(0));
        const int sampleEnd = qMin(m_model->rowCount(), top + measured);
        // The view's public measure, as a fit to contents takes it, over the rows in view and
        // those after them.
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(measured);
        const QAbstractItemView &view = m_grid;
        m_measures.clear();
        for (int column = 0; column < m_model->columnCount(); ++column) {
            if (!fitted(column))
                continue;
            Measure measure;
            measure.natural =
                qMax(view.sizeHintForColumn(column), header->sectionSizeHint(column));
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

    void layOut()
    {
        QHeaderView *header = m_grid.horizontalHeader();
        const int character = QFontMetrics(m_grid.font()).horizontalAdvance(QChar(0x6C49));
        const int freeTextBound = FreeTextCharacters * character;
        QList<int> columns;
        QList<int> freeText;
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
            const int natural = m_measures.value(column).natural;
            if (natural > freeTextBound) {
                freeText.append(column);
                continue;
            }
            widths.insert(column, qMax(natural, m_least.value(column)));
            room -= widths.value(column);
        }
        if (columns.isEmpty())
            return;
        const bool fillsRoom = header->stretchSectionCount() == 0;
        if (!freeText.isEmpty()) {
            // The free texts share the room left, each as much as the others.
            for (int index = 0; index < freeText.size(); ++index) {
                const int column = freeText.at(index);
                const int share = room / int(freeText.size() - index);
                const int least =
                    qMax(header->sectionSizeHint(column), FreeTextLeastCharacters * character);
                const int width = std::max({share, least, m_least.value(column)});
                widths.insert(column, width);
                room -= width;
            }
        } else if (room > 0 && fillsRoom) {
            int stretched = columns.last();
            for (const int column : columns) {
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
    // The widths the fitter gave, and the least widths others gave, by column.
    QHash<int, int> m_given;
    QHash<int, int> m_least;
    bool m_fitPending = false;
    bool m_measureWanted = true;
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
