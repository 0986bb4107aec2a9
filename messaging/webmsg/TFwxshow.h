#pragma once

#include <QDialog>

class QPushButton;
class QWebEngineView;

// "网信预览": a page's HTML shown as the recipient sees it, with scripts off and no access to
// local files. "关闭" and Escape close it.
class TFwxshow : public QDialog {
    Q_OBJECT
public:
    explicit TFwxshow(QWidget *parent = nullptr);

    void showHtml(const QString &html);
    // A preview of the HTML, modal, freed afterwards.
    static void Show(const QString &html, QWidget *parent);

    QWebEngineView *EmbeddedWB1 = nullptr;
    QPushButton *btnClose = nullptr;
};
