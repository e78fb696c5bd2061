/*
 * Checks that DispatchGuarded returns the handler's own result when nothing is thrown, and returns
 * false when anything escapes it. Each escaping throw has its message shown as an error through
 * the installed interaction handler, except the silent abort raised by Abort(), which shows
 * nothing. It also checks that the Qt translations load, so Qt's own dialogs read in Portuguese.
 */
#include "Errors.h"
#include "TApplication.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TApplication, ErrorsEscapingAnEventAreShownAndTheSilentAbortIsNot)
{
    ScriptedInteraction script;
    // The expected messages are checked in order; the last one has empty text, because a thrown
    // int carries no message.
    script.Expect(MessageKind::Erro, QStringLiteral("CPF inválido."))
        .Expect(MessageKind::Erro, QStringLiteral("'x' is not a valid integer value"))
        .Expect(MessageKind::Erro, QStringLiteral("falha da biblioteca"))
        .Expect(MessageKind::Erro, QString());

    EXPECT_TRUE(DispatchGuarded([] { return true; }));
    EXPECT_FALSE(DispatchGuarded([]() -> bool { throw Exception(QStringLiteral("CPF inválido.")); }));
    EXPECT_FALSE(DispatchGuarded([]() -> bool { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); }));
    EXPECT_FALSE(DispatchGuarded([]() -> bool { throw std::runtime_error("falha da biblioteca"); }));
    EXPECT_FALSE(DispatchGuarded([]() -> bool { throw 42; }));
    EXPECT_FALSE(DispatchGuarded([]() -> bool { Abort(); }));
    EXPECT_EQ(script.Shown().size(), 4) << "the silent abort shows nothing";
}

TEST(TApplication, QtDialogsSpeakPortuguese)
{
    ASSERT_TRUE(CarregarTraducoesQt(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

} // namespace
