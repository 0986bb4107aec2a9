#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMetaObject>

// A click delivered through the event loop, as a user's click arrives.
inline void QueuedClick(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}
