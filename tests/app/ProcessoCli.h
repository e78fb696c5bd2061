#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// proposta-cli run as a user runs it, and what it said.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

// `programa` run with these arguments. inChild runs in the new process
// before the program starts; `ambiente` replaces the tests' environment.
inline CliRun Executar(const QString& programa, const QStringList& arguments,
                       const std::function<void()>& inChild = {},
                       const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.setProcessEnvironment(ambiente);
    process.start(programa, arguments);
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

inline CliRun Cli(const QStringList& arguments, const std::function<void()>& inChild = {},
                  const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    return Executar(QStringLiteral(PROPOSTA_CLI), arguments, inChild, ambiente);
}
