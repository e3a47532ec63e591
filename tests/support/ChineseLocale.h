#pragma once

#include <QProcessEnvironment>

// The environment of a companion run whose messages a test reads in the
// program's own language: the companion speaks the desktop's, and the
// machine's may be any.
inline QProcessEnvironment
inChinese(QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("zh_CN.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("zh_CN.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    return env;
}
