#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>

// A click delivered through the event loop, as a user's click arrives.
inline void QueuedClick(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

// A left click at `at` (in `widget`'s coordinates) delivered through the event loop, with the
// keys `modifiers` held.
inline void QueuedMouseClick(QWidget *widget, QPoint at,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (const auto &[type, held] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton}})
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, held, modifiers));
    QCoreApplication::processEvents();
}

// A drag with the left button from `from` to `to` (in `widget`'s coordinates) delivered
// through the event loop, as a user drags a title's border.
inline void QueuedMouseDrag(QWidget *widget, QPoint from, QPoint to)
{
    const auto post = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at),
                                                            Qt::LeftButton, held,
                                                            Qt::NoModifier));
    };
    post(QEvent::MouseButtonPress, from, Qt::LeftButton);
    post(QEvent::MouseMove, to, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

// Text typed key by key into `box` through the event loop, as a user types it.
inline void QueuedTyping(QWidget *box, const QString &text)
{
    for (const QChar character : text) {
        const int key = character.unicode() < 128 ? character.toUpper().unicode() : 0;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(
                box, new QKeyEvent(type, key, Qt::NoModifier, QString(character)));
    }
    QCoreApplication::processEvents();
}

// A key (Qt::Key_Return, say), with the modifiers held, pressed and released in `widget`
// through the event loop.
inline void QueuedKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(widget, new QKeyEvent(type, key, modifiers));
    QCoreApplication::processEvents();
}
