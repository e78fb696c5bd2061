#include "TApplication.h"
#include "TovQRPreviewInterface.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ConfiguracaoVazia : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { QSettings().clear(); }
};

} // namespace

int main(int argc, char* argv[])
{
    // Windows are tested headless, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows remember their places in settings: the tests' own, never the
    // user's, and empty as each test starts.
    const QTemporaryDir configuracao;
    for (const QSettings::Scope escopo : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, escopo, configuracao.path());
    // Saves record their prices: into the tests' own history, also from the
    // programs the tests start.
    qputenv("PROPOSTA_HISTORICO", QFile::encodeName(configuracao.filePath(QStringLiteral("historico.sqlite"))));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Proposta Software"));
    QCoreApplication::setApplicationName(QStringLiteral("proposta_tests"));
    // What the user sees: the windows' own font.
    QApplication::setFont(FonteDasJanelas());
    // As the program does at start-up.
    RegistrarInterfacePrevia(std::make_unique<TovQRPreviewInterface>());
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ConfiguracaoVazia);
    return RUN_ALL_TESTS();
}
