#pragma once

#include <QStringList>
#include <QThread>

// The filter threads of the number lists. Each walks its own copy of a list from the end and
// reports every number it removes, then its end, by queued signals; the user-interface thread
// deletes the reported items from the real list. Walking from the end keeps every reported
// index valid while the items before it are still in place.
class TNumberFilterThread : public QThread {
    Q_OBJECT
public:
    TNumberFilterThread(const QStringList &numbers, int finalKind);

    // Kind reported at the end: 1 for the invalid-number filters, 0 for the duplicate filter.
    int finalKind() const { return m_finalKind; }

signals:
    void OnItemFound(int index, const QString &number);
    void OnFilterDone(int kind, const QStringList &removedNumbers);

protected:
    void run() override;
    // True when the item at the index of the copy is to be removed.
    virtual bool fails(int index) const = 0;

    QStringList m_numbers;

private:
    QStringList m_removed;
    int m_finalKind;
};

// Removes what IsMobileNumberEx refuses.
class TFilterInValidObj : public TNumberFilterThread {
    Q_OBJECT
public:
    // Mode: 1 mobile ("手机"), 0 "小灵通"; kept, the test is the same.
    TFilterInValidObj(int mode, const QStringList &numbers);
    int Mode;

protected:
    bool fails(int index) const override;
};

// Removes what IsValidVoiceNumber refuses.
class TFilterInValidObjyydx : public TNumberFilterThread {
    Q_OBJECT
public:
    TFilterInValidObjyydx(int mode, const QStringList &numbers);
    int Mode;

protected:
    bool fails(int index) const override;
};

// Removes every later occurrence of a number; the first one stays.
class TFilterDuplicateObj : public TNumberFilterThread {
    Q_OBJECT
public:
    explicit TFilterDuplicateObj(const QStringList &numbers);

protected:
    void run() override;
    bool fails(int index) const override;

private:
    std::vector<bool> m_repeated;
};
