/*
 * Sets up the program's QApplication: notify hands every event to Qt's own dispatch through
 * DispatchGuarded, so a throw in a handler becomes an error shown by MsgErro instead of leaving
 * the event loop.
 */
#include "TApplication.h"

#include "Errors.h"
#include "Messages.h"

#include <QLibraryInfo>
#include <QTranslator>

bool DispatchGuarded(const std::function<bool()>& dispatch)
{
    try {
        return dispatch();
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MsgErro(error.Message());
    } catch (const std::exception& error) {
        MsgErro(QString::fromUtf8(error.what()));
    } catch (...) {
        MsgErro(QString());
    }
    // An event whose handling threw is reported as not handled.
    return false;
}

bool CarregarTraducoesQt(QCoreApplication& application)
{
    // Owned by the application once installed; deleted at once when loading fails.
    auto* traducao = new QTranslator(&application);
    if (!traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}

QFont FonteDasJanelas()
{
    return QFont(QStringLiteral("Liberation Sans"), 9);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setFont(FonteDasJanelas());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return DispatchGuarded([&] { return QApplication::notify(receiver, event); });
}
