// The echo cancelling switches: the box's own canceller on boxes that have
// one, else the library's.

#include "voxtrel/api/device_manager.h"
#include "voxtrel/api/voxtrel.h"
#include "voxtrel/device/device_types.h"

namespace {

// True when the manager's capability bits include the in-box canceller.
bool CancellerInBox()
{
    return (voxtrel::Manager().DeviceCapabilities() & voxtrel::kCapabilityEchoInBox) != 0;
}

} // namespace

extern "C" {

int TV_EnableEchoCanceller(short *setting)
{
    if (setting == nullptr)
        return 0;
    voxtrel::DeviceManager &manager = voxtrel::Manager();
    bool on = *setting != 0;
    // Without a box canceller, only the library canceller's switch changes.
    if (!CancellerInBox()) {
        manager.Echo().SetEchoCancel(on ? 1 : 0);
        return 1;
    }
    // With a box canceller, the box switch is set, the record gain is enabled or disabled with it,
    // and both the gain and the box's echo history are reset.
    manager.Layer().FramedEcho().SetEchoSwitch(on);
    manager.RecordGain().SetEnabled(on);
    manager.RecordGain().Reset(true);
    manager.Layer().FramedEcho().ResetHistory();
    return 1;
}

int TV_EnableReceiveRemoteDTMF(int on)
{
    voxtrel::DeviceManager &manager = voxtrel::Manager();
    // The library canceller's result is passed through, while the box path always returns 1.
    if (!CancellerInBox())
        return manager.Echo().SetRemoteDtmfMode(on);
    manager.Layer().FramedEcho().SetRemoteDtmf(on != 0);
    return 1;
}

} // extern "C"
