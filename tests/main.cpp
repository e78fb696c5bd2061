#include "TApplication.h"
#include "TovQRPreviewInterface.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char* argv[])
{
    // Windows are tested headless, also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the user sees: the windows' own font.
    QApplication::setFont(FonteDasJanelas());
    // As the program does at start-up.
    RegistrarInterfacePrevia(std::make_unique<TovQRPreviewInterface>());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
