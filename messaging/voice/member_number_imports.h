#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TSmsTab;
class TVoiceWebTab;

// The member page's menus "导入手机号码" (field sj) and "导入备用手机号码" (field sj2): the
// stored numbers of the selected members into a send list.
class TMemberNumberImports : public QObject {
    Q_OBJECT
public:
    // The buttons go above the member grid; either page may be missing.
    TMemberNumberImports(QTableView &memberGrid, TSmsTab *smsTab, TVoiceWebTab *voiceWebTab);

    enum class Target { OrdinarySms, PersonalisedSms, VoiceList, WebMessageList };
    // What each menu item does: the selected members' `field` into the target.
    void importNumbers(Target target, const QString &field);
    // Off while numbers are hidden from this operator.
    void hideNumbers(bool hidden);

    QToolButton *bsSkinMenuButton8 = nullptr;
    QToolButton *bsSkinMenuButton9 = nullptr;
    QMenu *bsSkinPopupMenu3 = nullptr;
    QMenu *bsSkinPopupMenu4 = nullptr;
    QAction *N84 = nullptr;
    QAction *N85 = nullptr;
    QAction *N89 = nullptr;
    QAction *N90 = nullptr;
    QAction *MenuItem9 = nullptr;
    QAction *MenuItem18 = nullptr;
    QAction *N95 = nullptr;
    QAction *N94 = nullptr;

    // The field's stored values of the selected rows, in the order they were selected.
    QStringList selectedNumbers(const QString &field) const;

private:
    void importToSmsPage(bool personalised, const QString &field);
    void importToVoiceWebList(bool voice, const QString &field);

    QTableView &m_grid;
    QPointer<TSmsTab> m_smsTab;
    QPointer<TVoiceWebTab> m_voiceWebTab;
};
