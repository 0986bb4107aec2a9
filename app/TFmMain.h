#pragma once

#include "app/Tfform.h"

// The program's only main window. Its creation runs the login; when the login does not
// end with OK, loginAccepted() is false and the window must never be shown.
class TFmMain : public Tfform {
    Q_OBJECT
public:
    explicit TFmMain(QWidget *parent = nullptr);
    ~TFmMain() override;

    bool loginAccepted() const { return m_loginAccepted; }
    // Brings the window to the front without moving or sizing it.
    void bringToFront();

private:
    void FormCreate();

    bool m_loginAccepted = false;
};

inline TFmMain *FmMain = nullptr;

// The application title, also the start of the main window's caption.
inline constexpr const char16_t *ApplicationTitle = u"QuenlowCRM管理系统";
