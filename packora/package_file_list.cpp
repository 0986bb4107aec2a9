/*
 * Keeps the chosen paths in one list sorted by sortsBefore, inserting each at its place by binary
 * search and refusing a second copy of a path or another file of the same name.
 */
#include "packora/package_file_list.h"

#include <QFileInfo>

#include <algorithm>

namespace packora {

namespace {

// Orders without regard to letter case, then breaks ties case-sensitively, so two paths that
// differ only in case still have a fixed order.
bool sortsBefore(const QString& left, const QString& right)
{
    const int compared = QString::compare(left, right, Qt::CaseInsensitive);
    if (compared != 0) {
        return compared < 0;
    }
    return left < right;
}

}  // namespace

qsizetype PackageFileList::add(const QString& path)
{
    if (contains(path) || !sameNameAs(path).isEmpty()) {
        return -1;
    }
    const auto position = std::upper_bound(m_paths.begin(), m_paths.end(), path, sortsBefore);
    const qsizetype index = position - m_paths.begin();
    m_paths.insert(index, path);
    return index;
}

bool PackageFileList::contains(const QString& path) const
{
    return m_paths.contains(path);
}

QString PackageFileList::sameNameAs(const QString& path) const
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& listed : m_paths) {
        // The path itself is skipped, so a path already in the list is not reported as its own
        // namesake.
        if (listed != path
            && QFileInfo(listed).fileName().compare(name, Qt::CaseInsensitive) == 0) {
            return listed;
        }
    }
    return QString();
}

void PackageFileList::removeAt(QList<qsizetype> indices)
{
    // From the last index to the first, so no removal moves one still to come.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    // Duplicates are dropped; otherwise an index such as 1 given twice would remove two different
    // entries.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const qsizetype index : indices) {
        if (index >= 0 && index < m_paths.size()) {
            m_paths.removeAt(index);
        }
    }
}

void PackageFileList::clear()
{
    m_paths.clear();
}

}  // namespace packora
