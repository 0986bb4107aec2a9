/*
 * Turns voice-box events posted to the main window into call handling. A filter on the window
 * passes each event to WMVoiceBoxEvent, which switches on its type. It updates the shared
 * CallState, the duration, the recording and the status of the current call window FmLdAlert.
 * Caller ID or ring-back opens that window modally through ShowCallPopup, so later events of the
 * same call arrive through nested handling while it is open. A hang-up or a missed ring writes the
 * call's row and stores any remark typed before then. AttachDeviceEvents must run first to create
 * the digit read-out timer.
 */
#include "calls/device_events.h"

#include "calls/TFmLdAlert.h"
#include "calls/call_duration.h"
#include "calls/call_log.h"
#include "calls/lyBox.h"
#include "calls/phone_area.h"
#include "core/call_state.h"
#include "core/datetime_text.h"
#include "core/main_window_state.h"
#include "data/database_error.h"
#include "data/mobile_numbers.h"
#include "platform/vcl/clock.h"
#include "platform/vcl/dialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <exception>
#include <utility>

namespace {

// Gap between spoken digits; an 11-digit number takes 11 ticks, 6.6 seconds.
constexpr int ReadOutIntervalMs = 600;
// The call window's designed size; it opens 100 pixels wider, taller and further left.
constexpr int DesignedWidth = 804;
constexpr int DesignedHeight = 529;
constexpr int Enlargement = 100;

const QString NoCallerId = QStringLiteral("闪电号码，号码无");

// A QPointer, so deleting the timer with its window leaves null here rather than a dangling
// pointer.
QPointer<QTimer> &readOutTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

// The event's text: at most the record's 600 characters, control characters dropped.
QString eventText(const TVoiceBoxEvent &event)
{
    // strnlen stops at the limit, so data with no NUL inside the field is cut at MaximumEventData
    // bytes.
    const std::size_t length = strnlen(event.Data, plx::MaximumEventData);
    QString text = QString::fromUtf8(event.Data, static_cast<qsizetype>(length));
    // Control characters such as CR or LF are removed before the text becomes a phone number.
    text.removeIf([](QChar character) { return character.category() == QChar::Other_Control; });
    return text.left(plx::MaximumEventData);
}

QString timeOfDay()
{
    return datetime::TimeText(vcl::Now().time());
}

void setStatus(const QString &status)
{
    // Events can arrive with no call window open; the status then goes nowhere.
    if (FmLdAlert)
        FmLdAlert->ldzt->setText(status);
}

// The duration starts and stops with the call window's Timer1.
void startDuration()
{
    StartCallDuration();
    if (FmLdAlert)
        FmLdAlert->Timer1->start();
}

void stopDuration()
{
    StopCallDuration();
    if (FmLdAlert) {
        FmLdAlert->Timer1->stop();
        // One tick is run by hand after the stop, so the window is updated once more after the
        // duration has stopped.
        FmLdAlert->Timer1Timer();
    }
}

// A folder that cannot be made is told; the call goes on without a recording.
void startRecording()
{
    try {
        SetCallRecording(true);
    } catch (const RecordFolderError &error) {
        vcl::ShowError(QString::fromStdString(error.what()));
    }
}

void releaseLineWhenHeld(int channel)
{
    if (PLX_General(channel, plx::GeneralLineFree, 0, nullptr) == 0)
        PLX_SetDevCtrl(channel, plx::ControlReleaseLine, 0);
}

void showRecordId(const QString &id, const QString &status)
{
    if (FmLdAlert)
        FmLdAlert->ShowCallRecord(id, status);
}

// The remark of a call window that closed before the call's row existed goes into the row.
void storePendingRemark(const QString &id)
{
    // std::exchange clears both pending values first, so they serve one row only, even when the id
    // is empty or the save fails.
    const QString remark = std::exchange(CallState.PendingRemark, QString());
    const QString field = std::exchange(CallState.PendingHangupField, QString());
    if (id.isEmpty() || (remark.isEmpty() && field.isEmpty()))
        return;
    try {
        SaveCallNote(id, remark, field);
    } catch (const DatabaseError &error) {
        vcl::ShowError(QStringLiteral("通话备注保存失败：") + error.message());
    }
}

void localOffHook(int channel)
{
    // An outgoing call starts its recording and duration at evRemoteOffHook instead.
    if (CallState.IsIncomingCall) {
        startRecording();
        startDuration();
    }
    releaseLineWhenHeld(channel);
}

void localOnHook()
{
    if (CallState.IsDialPending) {
        // A dial abandoned before any ring-back mutes no later hang-up.
        if (!FmLdAlert)
            CallState.IsDialPending = false;
        return;
    }
    stopDuration();
    SetCallRecording(false);
    // Only a call whose window set CallOpen is logged; a second on-hook, or one after a forced
    // close, writes nothing.
    if (CallState.CallOpen) {
        CallState.CallOpen = false;
        const bool incoming = CallState.IsIncomingCall;
        // The end time goes into the direction's own field, so incoming and outgoing end texts do
        // not overwrite each other.
        QString &endText = incoming ? CallState.InEndTimeText : CallState.OutEndTimeText;
        endText = timeOfDay();
        const QString id = InsertCallRecord(
            CallState.CurrentPhone,
            incoming ? CallState.InRingTimeText : CallState.OutRingTimeText, endText,
            CallState.CallStartTime, incoming ? QStringLiteral("来电") : QStringLiteral("去电"),
            QString::number(CallDurationSeconds()), CallState.RecordFileName,
            CallState.HadLeadingZero);
        storePendingRemark(id);
        showRecordId(id, incoming ? QStringLiteral("来电通话结束")
                                  : QStringLiteral("去电通话结束"));
    }
    CallState.IsIncomingCall = false;
}

void missedCall()
{
    // Taken before CallOpen is cleared, because it decides both the reset below and whether the
    // open window gets this row.
    const bool ofOpenCall = CallState.CallOpen;
    if (!ofOpenCall) {
        // No window opened for this ring: its number and times are its own, not those of
        // the last call.
        const QDateTime now = vcl::Now();
        CallState.CurrentPhone.clear();
        CallState.CallStartTime = now;
        CallState.InRingTimeText = datetime::TimeText(now.time());
        CallState.HadLeadingZero = false;
    }
    CallState.CallOpen = false;
    // A ring without caller ID is logged under the fixed no-caller text rather than an empty
    // phone.
    if (CallState.CurrentPhone.isEmpty())
        CallState.CurrentPhone = NoCallerId;
    // A missed row has an empty end time, a duration of "0" and no recording.
    const QString id = InsertCallRecord(CallState.CurrentPhone, CallState.InRingTimeText,
                                        QString(), CallState.CallStartTime,
                                        QStringLiteral("未接"), QStringLiteral("0"), QString(),
                                        CallState.HadLeadingZero);
    // A window still open for an earlier, finished call keeps its own row.
    if (ofOpenCall) {
        storePendingRemark(id);
        showRecordId(id, QStringLiteral("未接来电"));
    }
}

void restoreWindow(QWidget &window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

// Example for an area of 1920x1080 at the origin, whose center is (959, 539): the size is 904x629,
// x is 959 - 402 - 100 = 457 and y is 539 - 264 = 275.
void placeCallWindow(TFmLdAlert &form, const QWidget &owner)
{
    QScreen *screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    // The 1024x768 rectangle applies only when no screen is known at all.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    form.resize(DesignedWidth + Enlargement, DesignedHeight + Enlargement);
    form.move(area.center().x() - DesignedWidth / 2 - Enlargement,
              area.center().y() - DesignedHeight / 2);
}

// The current number as the window shows it: a mobile number of 12 characters loses its
// leading "0", one of more keeps its first 11.
void trimMobileNumber()
{
    // When the check passes, a 0 followed by 11 digits keeps those 11 digits and sets
    // HadLeadingZero. Twelve digits with no leading 0 keep the first 11.
    const QString number = CallState.CurrentPhone.trimmed();
    if (!IsMobileNumberLoose(number))
        return;
    if (number.startsWith(u'0')) {
        CallState.CurrentPhone = number.mid(1, 11);
        CallState.HadLeadingZero = true;
    } else {
        CallState.CurrentPhone = number.left(11);
    }
}

class DeviceEventFilter final : public QObject {
public:
    explicit DeviceEventFilter(QWidget &window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other objects and event types pass on untouched; a voice-box event is consumed by
        // returning true, even when its handling threw.
        if (watched != &m_window || event->type() != VoiceBoxEvent::EventType)
            return false;
        const TVoiceBoxEvent record = static_cast<VoiceBoxEvent *>(event)->record();
        try {
            WMVoiceBoxEvent(m_window, record);
        } catch (const std::exception &error) {
            // Nothing may leave the event loop; the next event starts afresh.
            vcl::ShowError(QString::fromUtf8(error.what()));
        }
        return true;
    }

private:
    QWidget &m_window;
};

} // namespace

void WMVoiceBoxEvent(QWidget &window, const TVoiceBoxEvent &event)
{
    TVoiceBoxEvent taken;
    // The record is taken from the device for its channel before the switch acts on the posted
    // copy.
    PLX_Event(event.Channel, plx::EventTakeRecord, nullptr, 0, &taken, 0);
    const int channel = event.Channel;
    switch (event.EventType) {
    case evLocalOffHook:
        localOffHook(channel);
        break;
    case evLocalOnHook:
        localOnHook();
        break;
    case evCallerId:
        CallState.CurrentPhone = eventText(event);
        CallState.IsIncomingCall = true;
        CallState.IsDialPending = false;
        ShowCallPopup(window);
        break;
    case evMissedCall:
        missedCall();
        break;
    case evDialEnd:
        // Releases the line only while the ControlLocalHook reading is 1 or more.
        if (PLX_GetDevCtrl(channel, plx::ControlLocalHook) >= 1)
            PLX_SetDevCtrl(channel, plx::ControlReleaseLine, 0);
        break;
    case evRemoteOffHook:
        setStatus(QStringLiteral("去电"));
        startRecording();
        startDuration();
        break;
    case evRemoteOnHook:
        // While a dial is pending (from dial tone or dialled digits until ring-back or caller ID),
        // a far-end hang-up or busy tone stops nothing.
        if (CallState.IsDialPending)
            break;
        setStatus(QStringLiteral("去电通话结束"));
        stopDuration();
        break;
    case evBusyTone:
        if (CallState.IsDialPending)
            break;
        setStatus(QStringLiteral("检测到忙音信号/可能未通或者去电通话已结束"));
        stopDuration();
        break;
    case evDialTone:
        CallState.IsDialPending = true;
        break;
    case evLocalDialled:
        CallState.CurrentPhone = eventText(event);
        CallState.IsDialPending = true;
        break;
    case evRingBack:
        CallState.IsDialPending = false;
        CallState.IsIncomingCall = false;
        ShowCallPopup(window);
        break;
    case evSpeechResult:
        PLX_Speech(channel, plx::SpeechRestart, 0, 0);
        break;
    default:
        break;
    }
}

void ShowCallPopup(QWidget &window)
{
    restoreWindow(window);
    // Guarded pointers notice a window or form deleted during the modal wait. The form current
    // before this one is restored afterwards, so nested popups unwind in order.
    const QPointer<QWidget> owner = &window;
    const QPointer<TFmLdAlert> earlier = FmLdAlert;
    QPointer<TFmLdAlert> form = new TFmLdAlert(&window);
    FmLdAlert = form;
    placeCallWindow(*form, window);

    // Each new window resets the shared call state: fresh start and ring times for both
    // directions, no recording name, no pending remark and a zero duration.
    const QDateTime now = vcl::Now();
    CallState.CallStartTime = now;
    CallState.InRingTimeText = datetime::TimeText(now.time());
    CallState.OutRingTimeText = CallState.InRingTimeText;
    CallState.HadLeadingZero = false;
    CallState.RecordFileName.clear();
    CallState.CallOpen = true;
    CallState.PendingRemark.clear();
    CallState.PendingHangupField.clear();
    ResetCallDuration();
    trimMobileNumber();

    form->ldphone->setText(CallState.CurrentPhone);
    // The read-out index is 1-based; Timer3Timer plays the character before it.
    CallState.ReadOutIndex = 1;
    if (readOutTimer())
        readOutTimer()->start();
    // Numbers of more than 10 characters get a region lookup; shorter ones show as a local
    // landline.
    form->ld_dq->setText(CallState.CurrentPhone.size() > 10 ? PhoneAreaName(CallState.CurrentPhone)
                                                            : QStringLiteral("本地座机"));
    const QString direction =
        CallState.IsIncomingCall ? QStringLiteral("来电") : QStringLiteral("去电");
    form->ldzt->setText(direction);
    form->setWindowTitle(direction);
    form->Label3->setText(datetime::StoredDateTime(now));
    form->Timer1->stop();
    form->IncomingCall = CallState.IsIncomingCall;
    form->bsSkinButton2->setVisible(MainWindowState.IsSimulatedCall);

    // Blocks until the window closes; events of this call are handled meanwhile by nested calls to
    // WMVoiceBoxEvent.
    vcl::ShowModal(form);

    // A forced close leaves the call unlogged.
    if (form && form->ForceClose && FmLdAlert == form)
        CallState.CallOpen = false;
    // The form is deleted whether or not it closed itself; after a forced close, CallOpen was
    // cleared only if this form was still the current one.
    delete form.data();
    FmLdAlert = earlier;
    MainWindowState.IsSimulatedCall = false;
    if (owner)
        restoreWindow(*owner);
}

void Timer3Timer()
{
    const QString &phone = CallState.CurrentPhone;
    // Example: for an 11-digit number, index 1 plays the first digit and index 11 the last. The
    // count then reaches 12, which exceeds 11 and stops the timer. An empty number stops on the
    // first tick without playing.
    if (CallState.ReadOutIndex >= 1 && CallState.ReadOutIndex <= phone.size())
        PlayDigitPrompt(phone.mid(CallState.ReadOutIndex - 1, 1));
    ++CallState.ReadOutIndex;
    if (CallState.ReadOutIndex > phone.size() && readOutTimer())
        readOutTimer()->stop();
}

void AttachDeviceEvents(QWidget &window)
{
    auto *timer = new QTimer(&window);
    timer->setObjectName(QStringLiteral("Timer3"));
    timer->setInterval(ReadOutIntervalMs);
    QObject::connect(timer, &QTimer::timeout, &Timer3Timer);
    readOutTimer() = timer;
    // The filter and the timer are children of the window, so both go with it.
    window.installEventFilter(new DeviceEventFilter(window));
}

QTimer *ReadOutTimer()
{
    // Null before a window attached, or once the window and its timer are gone.
    return readOutTimer().data();
}
