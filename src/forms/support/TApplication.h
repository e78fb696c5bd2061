#pragma once

#include <QApplication>
#include <QFont>

#include <functional>

// Runs one event's handling: an error that escapes it is shown ("Erro") and
// the program goes on; the silent abort is swallowed; anything thrown that
// is not an error is shown as an error without text. Qt lets no exception
// cross its event loop, so every event passes through here.
bool DispatchGuarded(const std::function<bool()>& dispatch);

// Loads Qt's own Brazilian Portuguese texts (dialog buttons, the open and
// printer dialogs); false when they are not installed.
bool CarregarTraducoesQt(QCoreApplication& application);

// The windows were laid out for Arial; Liberation Sans has its metrics.
QFont FonteDasJanelas();

// The program's application object, in the font the windows were laid out
// for.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
