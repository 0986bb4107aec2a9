#pragma once

#include "tests/support/home_fixture.h"

#include <QDir>
#include <QFile>

// A home folder with the receipt layout files the test writes under images/.
class ReceiptFixture : public HomeFixture {
protected:
    void writeImagesFile(const QString &name, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(homePath(QStringLiteral("images"))));
        QFile file(homePath(QStringLiteral("images/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};
