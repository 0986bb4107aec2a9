#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWebEngineView;

// "网信编辑器": the page editor built into the program, driven through its elements zhtml,
// getHtml and insertHtml. Memo7 carries the HTML in and, on "确认", out.
class TFwxedit : public QDialog {
    Q_OBJECT
public:
    explicit TFwxedit(QWidget *parent = nullptr);

    void WebBrowser1DownloadComplete(bool ok);
    void bsSkinButton158Click();
    void bsSkinButton161Click();
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void bsSkinButton3Click();
    // True once the editor page has loaded.
    bool documentReady() const { return m_ready; }

    QPushButton *bsSkinButton158 = nullptr;
    QPushButton *bsSkinButton161 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;
    QPushButton *bsSkinButton2 = nullptr;
    QPushButton *bsSkinButton3 = nullptr;
    QTabWidget *bsSkinPageControl1 = nullptr;
    QWebEngineView *WebBrowser1 = nullptr;
    QPlainTextEdit *Memo7 = nullptr;

signals:
    // The editor's HTML came back into Memo7.
    void htmlFetched();

private:
    // Clicks getHtml and hands the value of zhtml to `done`, once it is back.
    void fetchHtml(std::function<void(const QString &html)> done);
    // zhtml := html, then insertHtml is clicked.
    void insertHtml(const QString &html);

    bool m_ready = false;
};

// The address of the editor page built into the program.
QUrl WebEditorPageUrl();
