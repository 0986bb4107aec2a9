#pragma once

#include "customers/TchoosembForm1.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

// How the operator ends the group chooser after clicking a group.
enum class ChooserConfirm { OkButton, DoubleClick };

// Works a shown-modal group chooser as the operator does: a click on the group of that
// caption in its tree, then "确认" or a double click on the group, all through the event
// loop. Returns the chooser's result, for the modal hook to hand back; rejected when the tree
// has no such group.
inline int ChooseGroupInChooser(TchoosembForm1 &chooser, const QString &caption,
                                ChooserConfirm confirm = ChooserConfirm::OkButton)
{
    chooser.show();
    QCoreApplication::processEvents();
    QTreeWidget *tree = chooser.tvClientType;
    const QList<QTreeWidgetItem *> found =
        tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) {
        chooser.reject();
        return chooser.result();
    }
    tree->scrollToItem(found.front());
    QWidget *viewport = tree->viewport();
    const QPointF at = tree->visualItemRect(found.front()).center();
    const auto post = [viewport, at](QEvent::Type type, Qt::MouseButtons held) {
        QCoreApplication::postEvent(viewport,
                                    new QMouseEvent(type, at, viewport->mapToGlobal(at),
                                                    Qt::LeftButton, held, Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, Qt::NoButton);
    if (confirm == ChooserConfirm::DoubleClick) {
        post(QEvent::MouseButtonDblClick, Qt::LeftButton);
        post(QEvent::MouseButtonRelease, Qt::NoButton);
        QCoreApplication::processEvents();
    } else {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(chooser.btnOk, &QAbstractButton::click, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    }
    chooser.hide();
    return chooser.result();
}
