/*
 * Checks that each dialog of the program fits the simulated 1366×768 screen under three panel
 * layouts. A table pairs names with factories; each dialog is made in turn, shown over the main
 * window, measured by expectFits and then destroyed. Two web-page dialogs are tested apart. The
 * member SMS settings are opened through the main window's own button, with a queued modal handler
 * that inspects the dialog from inside its exec loop and cancels it.
 */
#include "app/TFchooseqxgroup.h"
#include "app/TFczyadd.h"
#include "app/TFmLogin.h"
#include "app/TFmQxAdmin.h"
#include "app/TFsyslog.h"
#include "app/Tdatabakform.h"
#include "app/Texitos.h"
#include "app/Tfczyadmin.h"
#include "app/Tshowpic.h"
#include "app/printer_settings/Tpos58set.h"
#include "app/system_commands/TFBUGPOST.h"
#include "app/system_commands/TFmAbout.h"
#include "app/system_commands/TxfszJF.h"
#include "calls/TFmLdAlert.h"
#include "calls/TuFLdPhoneDqFind.h"
#include "customers/TFhyglmm.h"
#include "customers/TFmAdvSearchClient.h"
#include "customers/TFmClientManager.h"
#include "customers/TFmImportExcelClient.h"
#include "customers/TFmImportTextClient.h"
#include "customers/TchoosembForm1.h"
#include "customers/Tcustemps_form.h"
#include "customers/Tcustomgl_Form.h"
#include "customers/ThyszYhsz.h"
#include "customers/Tjfdcform.h"
#include "customers/Tkhzlshow.h"
#include "customers/TuFmhysz_add.h"
#include "messaging/Tfdxzhset.h"
#include "messaging/account/TFmCharge.h"
#include "messaging/account/TFmModifyPass.h"
#include "messaging/number_lists/TFmImportFromClipboard.h"
#include "messaging/number_lists/TFmImportFromExcel.h"
#include "messaging/number_lists/TFmInvalidPhone.h"
#include "messaging/phrases/TFmAddPharse.h"
#include "messaging/phrases/TFmHolidayManger.h"
#include "messaging/phrases/TFmPharseManger.h"
#include "messaging/reminders/TFmBirthdayMSG.h"
#include "messaging/reminders/TFmMobileSetup.h"
#include "messaging/send_records/TFmDssendDetail.h"
#include "messaging/send_records/TFmSendDetail.h"
#include "messaging/sms_page/TFmDssendTimeSetup.h"
#include "messaging/sms_page/TFmSendPreview.h"
#include "messaging/triggered_sms/TFmgjdxset.h"
#include "messaging/triggered_sms/TfmSetxfdx.h"
#include "messaging/voice/TFyydxxj.h"
#include "messaging/voice/Tfluy.h"
#include "messaging/webmsg/TFsctpwj.h"
#include "messaging/webmsg/TFwxedit.h"
#include "messaging/webmsg/TFwxshow.h"
#include "platform/vcl/TFmProgress.h"
#include "platform/vcl/TFormnews.h"
#include "sales/TFE_Emp_Data.h"
#include "sales/TFdjth.h"
#include "sales/TFspkccx.h"
#include "sales/TTFmsptManager.h"
#include "sales/Tfyggl.h"
#include "sales/goods_choosers.h"
#include "sales/goods_import/TFmSPImportExcelClient.h"
#include "sales/goods_import/TFmspImportTextClient.h"
#include "sales/Thycz.h"
#include "sales/Tqrmm.h"
#include "sales/TuFmSPxxmodadd.h"
#include "sales/TuFmhyjc.h"
#include "sales/TuFmqrfkxx.h"
#include "sales/TuFmspxfMod.h"
#include "sales/TuFmuAddspXF.h"
#include "sales/TuFmuCustomAddJf.h"
#include "sales/TuFmuCustomXF.h"
#include "sales/points_goods/TaddmodSPDH.h"
#include "sales/points_goods/Tdhspgl.h"
#include "sales/purchases/TspjthForm.h"
#include "sales/purchases/Tsppljh.h"
#include "sales/stock_taking/TFsppd.h"
#include "tests/app/small_screen/small_screen_fixture.h"
#include "tests/support/queued_input.h"

#include <QDialog>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// A desktop's panels around the screen's edges.
struct Panels {
    // Serves as the gtest parameter name through the generator below, so it may hold only letters,
    // digits and underscores.
    const char *name;
    QMargins margins;
};

// Found by argument-dependent lookup, so gtest prints the layout's name in messages instead of the
// struct's bytes.
void PrintTo(const Panels &panels, std::ostream *out)
{
    *out << panels.name;
}

// Every dialog of the program, shown over the main window as the program shows it, lies within
// the 1366×768 screen less the desktop's panels with each of its commands reachable, and a
// window manager could make it smaller still.
class DialogsScreenTest : public SmallScreenTest, public ::testing::WithParamInterface<Panels> {
protected:
    QMargins desktopPanels() const override { return GetParam().margins; }

    void expectFits(const char *name, QDialog &dialog)
    {
        SCOPED_TRACE(name);
        dialog.show();
        QCoreApplication::processEvents();
        // frameGeometry includes the window frame, so the title bar and borders must lie inside
        // the available area too.
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(screenArea().contains(frame)) << frame.x() << "," << frame.y() << " "
                                                  << frame.width() << "×" << frame.height();
        // Room for a usual frame around it.
        const QSize room = screenArea().size() - QSize(16, 48);
        // The room is the available area less 16 by 48 pixels. With the bottom panel, 1366×720
        // leaves 1350×672; with the top panel, 1366×738 leaves 1350×690.
        EXPECT_LE(dialog.minimumSizeHint().width(), room.width());
        EXPECT_LE(dialog.minimumSizeHint().height(), room.height());
        const QStringList unreachable = unreachableButtons(dialog);
        EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
        // Hidden again so the next dialog starts over a main window with no other dialog showing.
        dialog.hide();
    }
};

TEST_P(DialogsScreenTest, EveryDialogFitsTheScreen)
{
    // Plain references, so the [&] factories below capture them and not the fixture's smart
    // pointers.
    TFmMain &main = *m_window;
    TdmSMS &module = *m_module;
    using Make = std::function<std::unique_ptr<QDialog>()>;
    // Factories keep each dialog unbuilt until its turn. The unique_ptr made in the loop is a
    // temporary that lives until expectFits returns, so only one dialog exists at a time.
    const std::pair<const char *, Make> dialogs[] = {
        {"Texitos", [&] { return std::make_unique<Texitos>(&main); }},
        {"Tdatabakform", [&] { return std::make_unique<Tdatabakform>(&main); }},
        {"TFczyadd", [&] { return std::make_unique<TFczyadd>(&main); }},
        {"Tpos58set",
         [&] { return std::make_unique<Tpos58set>([](const QString &) { return true; }, &main); }},
        {"TFmQxAdmin", [&] { return std::make_unique<TFmQxAdmin>(&main); }},
        {"TFmLogin", [&] { return std::make_unique<TFmLogin>(&main, &main); }},
        {"TFBUGPOST", [&] { return std::make_unique<TFBUGPOST>(&main); }},
        {"TxfszJF", [&] { return std::make_unique<TxfszJF>(main); }},
        {"TFmAbout", [&] { return std::make_unique<TFmAbout>(&main); }},
        {"TFchooseqxgroup", [&] { return std::make_unique<TFchooseqxgroup>(&main); }},
        {"Tfczyadmin", [&] { return std::make_unique<Tfczyadmin>(&main); }},
        {"TFsyslog", [&] { return std::make_unique<TFsyslog>(&main); }},
        {"Tshowpic",
         [&] {
             // A gray 640×480 picture gives the viewer something of real size to lay out.
             QPixmap picture(640, 480);
             picture.fill(Qt::gray);
             return std::make_unique<Tshowpic>(QStringLiteral("图片"), picture, &main);
         }},
        {"TuFmhysz_add level",
         [&] { return std::make_unique<TuFmhysz_add>(TuFmhysz_add::Mode::Level, &main); }},
        {"TuFmhysz_add scheme",
         [&] { return std::make_unique<TuFmhysz_add>(TuFmhysz_add::Mode::Scheme, &main); }},
        {"ThyszYhsz", [&] { return std::make_unique<ThyszYhsz>(module, &main); }},
        {"TchoosembForm1", [&] { return std::make_unique<TchoosembForm1>(&main); }},
        {"TFhyglmm", [&] { return std::make_unique<TFhyglmm>(&main); }},
        {"Tjfdcform", [&] { return std::make_unique<Tjfdcform>(&main); }},
        {"TFmClientManager", [&] { return std::make_unique<TFmClientManager>(&main); }},
        {"Tcustomgl_Form",
         [&] { return std::make_unique<Tcustomgl_Form>(module, std::vector<int>{}, &main); }},
        {"Tcustemps_form", [&] { return std::make_unique<Tcustemps_form>(&main); }},
        {"Tkhzlshow", [&] { return std::make_unique<Tkhzlshow>(&main); }},
        {"TFmAdvSearchClient", [&] { return std::make_unique<TFmAdvSearchClient>(&main); }},
        {"TFsppd", [&] { return std::make_unique<TFsppd>(&main); }},
        {"TFdjth",
         [&] { return std::make_unique<TFdjth>(module, *m_dataModule, ReturnedBill{}, &main); }},
        {"TspjthForm", [&] { return std::make_unique<TspjthForm>(&main); }},
        {"Tsppljh", [&] { return std::make_unique<Tsppljh>(&main); }},
        {"TFspkccx", [&] { return std::make_unique<TFspkccx>(module, &main); }},
        {"TFE_Emp_Data", [&] { return std::make_unique<TFE_Emp_Data>(&main); }},
        {"TaddmodSPDH", [&] { return std::make_unique<TaddmodSPDH>(&main); }},
        {"Tdhspgl", [&] { return std::make_unique<Tdhspgl>(&main); }},
        {"TuFmuAddspXF", [&] { return std::make_unique<TuFmuAddspXF>(&main); }},
        {"TuFmuCustomXF", [&] { return std::make_unique<TuFmuCustomXF>(&main); }},
        {"TuFmuCustomAddJf", [&] { return std::make_unique<TuFmuCustomAddJf>(&main); }},
        {"TuFmhyjc", [&] { return std::make_unique<TuFmhyjc>(module, &main); }},
        {"Tqrmm", [&] { return std::make_unique<Tqrmm>(&main); }},
        {"TuFmqrfkxx", [&] { return std::make_unique<TuFmqrfkxx>(&main); }},
        {"TuFmSPxxmodadd", [&] { return std::make_unique<TuFmSPxxmodadd>(&main); }},
        {"TTFmsptManager", [&] { return std::make_unique<TTFmsptManager>(&main); }},
        {"TuFmspxfMod", [&] { return std::make_unique<TuFmspxfMod>(&main); }},
        {"Thycz", [&] { return std::make_unique<Thycz>(module, &main); }},
        {"Tfyggl", [&] { return std::make_unique<Tfyggl>(&main); }},
        {"TFmPharseManger", [&] { return std::make_unique<TFmPharseManger>(module, 0, &main); }},
        {"TFmAddPharse", [&] { return std::make_unique<TFmAddPharse>(module, &main); }},
        {"TFmImportFromExcel", [&] { return std::make_unique<TFmImportFromExcel>(&main); }},
        {"TFmImportFromClipboard",
         [&] {
             // The callback discards the imported numbers; only the layout is checked.
             return std::make_unique<TFmImportFromClipboard>([](const QStringList &) {}, &main);
         }},
        {"TFmMobileSetup",
         [&] { return std::make_unique<TFmMobileSetup>(QStringLiteral("BirthdayMobiles"), &main); }},
        {"TFmBirthdayMSG",
         [&] {
             return std::make_unique<TFmBirthdayMSG>(
                 QStringLiteral("BirthDayMSG"), QStringLiteral("pmBirthday"),
                 QStringList{QStringLiteral("姓名")}, QStringLiteral("<%联系人."), &main);
         }},
        {"Tfdxzhset", [&] { return std::make_unique<Tfdxzhset>(QStringLiteral("v100"), &main); }},
        {"TFsctpwj", [&] { return std::make_unique<TFsctpwj>(&main); }},
        {"TFyydxxj", [&] { return std::make_unique<TFyydxxj>(&main); }},
        {"Tfluy", [&] { return std::make_unique<Tfluy>(&main); }},
        {"TFmCharge", [&] { return std::make_unique<TFmCharge>(&main); }},
        {"TFmModifyPass", [&] { return std::make_unique<TFmModifyPass>(&main); }},
        {"TFmSendPreview", [&] { return std::make_unique<TFmSendPreview>(&main); }},
        {"TFmDssendTimeSetup", [&] { return std::make_unique<TFmDssendTimeSetup>(&main); }},
        {"TfmSetxfdx", [&] { return std::make_unique<TfmSetxfdx>(&main); }},
        {"TFmgjdxset", [&] { return std::make_unique<TFmgjdxset>(&main); }},
        {"TuFLdPhoneDqFind", [&] { return std::make_unique<TuFLdPhoneDqFind>(&main); }},
        {"TFmLdAlert", [&] { return std::make_unique<TFmLdAlert>(&main); }},
        {"TFormnews", [&] { return std::make_unique<TFormnews>(&main); }},
        {"TFmProgress", [&] { return std::make_unique<TFmProgress>(&main); }},
        {"TFmSendDetail", [&] { return std::make_unique<TFmSendDetail>(module, &main); }},
        {"TFmDssendDetail", [&] { return std::make_unique<TFmDssendDetail>(module, &main); }},
        {"TFmImportExcelClient", [&] { return std::make_unique<TFmImportExcelClient>(&main); }},
        {"TFmImportTextClient", [&] { return std::make_unique<TFmImportTextClient>(&main); }},
        {"TFmSPImportExcelClient",
         [&] { return std::make_unique<TFmSPImportExcelClient>(&main); }},
        {"TFmspImportTextClient", [&] { return std::make_unique<TFmspImportTextClient>(&main); }},
        {"TuFmSPshow", [&] { return std::make_unique<TuFmSPshow>(&main); }},
        {"TFormspxxxs", [&] { return std::make_unique<TFormspxxxs>(&main); }},
        {"Tfchoosesp", [&] { return std::make_unique<Tfchoosesp>(&main); }},
        {"TFmHolidayManger",
         [&] {
             return std::make_unique<TFmHolidayManger>(
                 module, 0, HolidayRow{QStringLiteral("春节"), QStringLiteral("农历"), 1, 1},
                 &main);
         }},
    };
    // TFmInvalidPhone is checked after this loop through Instance, not built here, because the
    // window keeps a single list of its own.
    for (const auto &[name, make] : dialogs)
        expectFits(name, *make());
    // One list of removed numbers, kept by the window.
    expectFits("TFmInvalidPhone", *TFmInvalidPhone::Instance(&main));
}

// The two that show web pages (Chromium), apart for the sanitizer run's settings.
TEST_P(DialogsScreenTest, WebMessageDialogsFitTheScreen)
{
    // Both are parented to the main window and destroyed when the test's scope ends.
    TFwxedit editor(m_window.get());
    expectFits("TFwxedit", editor);
    TFwxshow viewer(m_window.get());
    expectFits("TFwxshow", viewer);
}

// "消费短信设置" on the system page opens the member SMS settings within the screen, their
// templates scrolled where it is lower than they are; "保存" and "取消" are in view as it opens,
// and "取消" closes it.
TEST_P(DialogsScreenTest, MemberSmsSettingsFromTheSystemPageFitTheScreen)
{
    // The button that opens the settings is on the system page, so that page is brought forward
    // first.
    bringForward(m_window->page(QStringLiteral("bsSkinTabSheet6")));
    bool opened = false;
    QRect frame;
    QStringList outOfView;
    QStringList unreachable;
    int result = -1;
    // The handler starts a zero-delay timer and then calls exec. The timer fires inside exec's
    // event loop with the dialog on screen; it measures the dialog and clicks 取消, which ends exec.
    m_dialogs.queueModal([&](QDialog *form) {
        auto *settings = qobject_cast<TfmSetxfdx *>(form);
        EXPECT_NE(settings, nullptr) << form->metaObject()->className();
        if (!settings)
            return int(QDialog::Rejected);
        // Capturing locals by reference is sound here, because exec blocks until this lambda has
        // run and closed the dialog.
        QTimer::singleShot(0, settings, [&, settings] {
            opened = true;
            frame = settings->frameGeometry();
            savePicture(*settings, QStringLiteral("member_sms_settings_%1.png")
                                       .arg(QLatin1String(GetParam().name)));
            // The two commands checked are 保存 and 取消, as the test's comment names them.
            for (QPushButton *command : {settings->bsSkinButton3, settings->bsSkinButton1}) {
                const QRect onScreen(command->mapToGlobal(QPoint(0, 0)), command->size());
                // A command counts as out of view if it leaves the screen area, or if any part of
                // it is clipped, for example by a scroll area, so its visible bounding rect is
                // smaller than its rect.
                if (!screenArea().contains(onScreen)
                    || command->visibleRegion().boundingRect() != command->rect())
                    outOfView << command->text();
            }
            unreachable = unreachableButtons(*settings);
            QueuedClick(settings->bsSkinButton1);
        });
        result = settings->exec();
        return result;
    });
    QueuedClick(m_window->bsSkinButton78);
    // opened is only set by the timer, so this fails if the button never led to the dialog's exec.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(screenArea().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    EXPECT_TRUE(outOfView.isEmpty()) << outOfView.join(u", ").toStdString();
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u", ").toStdString();
    // Closing by 取消 must give Rejected; -1 would mean the handler never ran exec.
    EXPECT_EQ(result, QDialog::Rejected);
}

// The three layouts: no panel, 48 pixels at the bottom and 30 at the top. Each test name ends with
// Panels::name.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DialogsScreenTest,
    ::testing::Values(Panels{"NoPanel", {}}, Panels{"PanelOf48AtTheBottom", {0, 0, 0, 48}},
                      Panels{"PanelOf30AtTheTop", {0, 30, 0, 0}}),
    [](const ::testing::TestParamInfo<Panels> &info) { return std::string(info.param.name); });

} // namespace
