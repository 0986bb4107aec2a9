#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace packora {

// The chosen files: full paths kept in alphabetical order (letter case
// ignored). The package keeps file names only, so no two listed files share a
// name, letter case ignored.
class PackageFileList {
public:
    // Adds the path where the order puts it and returns its index, or -1 when
    // the list already holds it or a file of the same name.
    qsizetype add(const QString& path);
    bool contains(const QString& path) const;
    // The listed path of another file with this path's name, letter case
    // ignored; empty when there is none.
    QString sameNameAs(const QString& path) const;
    // Removes the entries at these indices; other indices are ignored.
    void removeAt(QList<qsizetype> indices);
    void clear();

    const QStringList& paths() const { return m_paths; }
    qsizetype size() const { return m_paths.size(); }

private:
    QStringList m_paths;
};

}  // namespace packora
