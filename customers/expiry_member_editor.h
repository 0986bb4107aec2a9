#pragma once

class TMemberPage;

// Sets the service that opens the member editor on a member of the expiry list: under
// right 2, the member grid then holds that one member, and the editor opens in modify mode
// without "更改优惠方式".
void InstallExpiryMemberEditor(TMemberPage &page);
