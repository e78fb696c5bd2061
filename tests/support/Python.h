#pragma once

#include <QProcess>
#include <QString>

// A python that has the module: Debian's python3-xlrd and python3-olefile
// are installed for the system's python, which may not be the first one on
// the path. Empty when none has it.
inline QString PythonCom(const QString& modulo)
{
    for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess processo;
        processo.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + modulo});
        if (processo.waitForFinished(30000) && processo.exitStatus() == QProcess::NormalExit
            && processo.exitCode() == 0)
            return python;
    }
    return {};
}
