#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

#include <utility>

// A click delivered through the event loop, as a user's click arrives.
inline void QueuedClick(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

// A left click at `at` (in `widget`'s coordinates) delivered through the event loop.
inline void QueuedMouseClick(QWidget *widget, QPoint at)
{
    for (const auto &[type, held] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton}})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, held,
                                                            Qt::NoModifier));
    QCoreApplication::processEvents();
}
