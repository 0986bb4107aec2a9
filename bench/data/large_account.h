#pragma once

#include <QTemporaryDir>

// A home with one account "v100" whose Custom table holds 100,000 members, made once for all
// runs of a benchmark. With more than one group the members are spread over that many groups:
// 20 at the top, group n from 20 on below group n / 2, some six levels deep.
class LargeAccount {
public:
    static constexpr int MemberCount = 100000;

    explicit LargeAccount(int groupCount = 1);

private:
    QTemporaryDir m_home;
};
