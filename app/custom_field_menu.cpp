/*
 * Rebuilds a menu from the captions in table zdy of the main database; each item passes its
 * trimmed caption to the field-menu handler.
 */
#include "app/custom_field_menu.h"

#include "core/main_window_services.h"
#include "core/session.h"
#include "data/database_files.h"

#include <QMenu>
#include <QSqlQuery>

void BuildCustomFieldMenu(QMenu *menu)
{
    // The menu is cleared first, so rebuilding never doubles its items; without a main connection
    // it stays empty.
    menu->clear();
    if (Session.MainConnectionString.isEmpty())
        return;
    QSqlQuery query(database_files::ConnectionFor(Session.MainConnectionString));
    if (!query.exec(QStringLiteral("select mc from zdy")))
        return;
    while (query.next()) {
        const QString caption = query.value(0).toString().trimmed();
        QAction *item = menu->addAction(caption);
        QObject::connect(item, &QAction::triggered, menu,
                         [caption] { Services().FieldMenuClick(caption); });
    }
}
