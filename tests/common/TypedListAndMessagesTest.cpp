/*
 * Checks three shared helpers: a bounds-checked typed list, the message-box functions and building
 * objects from a class reference. The list test goes through add, lookup, delete and assignment,
 * then expects out-of-range reads and deletes to throw an Exception that names the index. The
 * message tests install a ScriptedInteraction that answers prompts in the order queued and records
 * the caption shown for each one. Without a script, the default button answers. The CreateInstance
 * test picks a constructor by argument and expects a class that lacks the requested constructor to
 * be refused by name.
 */
#include "CreateInstance.h"
#include "Errors.h"
#include "Messages.h"
#include "TypedList.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedList, AddFindRemoveAndRefuseOutOfRange)
{
    TypedList<int> list;
    // Add returns the index where the value lands, so three appends give 0, 1 and 2.
    EXPECT_EQ(list.Add(10), 0);
    EXPECT_EQ(list.Add(20), 1);
    EXPECT_EQ(list.Add(30), 2);
    EXPECT_EQ(list.IndexOf(20), 1);
    EXPECT_EQ(list.IndexOf(99), -1);
    // Deleting index 0 shifts the rest down to 20 and 30. The valid range becomes 0..1, which is
    // why 2 counts as out of range below.
    list.Delete(0);
    EXPECT_EQ(list[0], 20);
    list[1] = 31;
    EXPECT_EQ(list[1], 31);

    // -1 and 2 fall just outside 0..1 on each side. The message must repeat the bad index.
    for (int bad : {-1, 2}) {
        try {
            list[bad];
            FAIL() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds (%1)").arg(bad));
        }
    }
    // Delete checks its bounds the same way reads do.
    EXPECT_THROW(list.Delete(5), Exception);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(Messages, EachFunctionAsksWithItsKindCaptionAndAnswer)
{
    ScriptedInteraction script;
    // Each Expect queues one prompt with its kind, its text and the button to press; informational
    // prompts take no answer. Expect returns the script so the calls chain, and the queue order
    // must match the calls below.
    script.Expect(MessageKind::Confirmacao, QStringLiteral("Continuar?"), mrYes)
        .Expect(MessageKind::Confirmacao, QStringLiteral("De novo?"), mrNo)
        .Expect(MessageKind::SimNaoCancelar, QStringLiteral("Salvar?"), mrCancel)
        .Expect(MessageKind::Informacao, QStringLiteral("Pronto."))
        .Expect(MessageKind::Aviso, QStringLiteral("Cuidado."));

    EXPECT_TRUE(MsgConfirmacao(QStringLiteral("Continuar?")));
    // The scripted mrNo becomes false.
    EXPECT_FALSE(MsgConfirmacao(QStringLiteral("De novo?")));
    EXPECT_EQ(MsgSimNaoCancelar(QStringLiteral("Salvar?")), mrCancel);
    MsgAviso(QStringLiteral("Pronto."));
    // Avisar shows a warning and then throws EAbort. MsgAviso, by contrast, returns after an
    // Informacao prompt.
    EXPECT_THROW(Avisar(QStringLiteral("Cuidado.")), EAbort);
    // Shown prefixes each text with its kind's title, and MsgSimNaoCancelar uses the same
    // Confirmação title as MsgConfirmacao.
    EXPECT_EQ(script.Shown(), QStringList({QStringLiteral("Confirmação: Continuar?"),
                                           QStringLiteral("Confirmação: De novo?"),
                                           QStringLiteral("Confirmação: Salvar?"),
                                           QStringLiteral("Informação: Pronto."),
                                           QStringLiteral("Aviso: Cuidado.")}));
}

TEST(Messages, WithoutAHandlerTheDefaultButtonAnswers)
{
    // With no script installed, the confirmation answers No and the three-way question answers
    // Yes.
    EXPECT_FALSE(MsgConfirmacao(QStringLiteral("Excluir?")));
    EXPECT_EQ(MsgSimNaoCancelar(QStringLiteral("Salvar?")), mrYes);
}

// Classes for the class references below.
struct Filter : QObject {
    using QObject::QObject;
    QString target;
};
struct TextFilter : Filter {
    TextFilter() = default;
    explicit TextFilter(QObject* owner) : Filter(owner) {}
    // Only this constructor sets target, so the test can tell which constructor ran.
    explicit TextFilter(const QString& fileName) { target = fileName; }
};
// Has no constructor taking a string, so building it from one must fail.
struct PlainFilter : Filter {};

TEST(CreateInstance, BuildsThroughEachConstructorTheClassHas)
{
    const auto textFilter = TClassRef<Filter>::Of<TextFilter>(QStringLiteral("TextFilter"));
    // With no argument, the default constructor is used.
    EXPECT_NE(CreateInstance(textFilter), nullptr);
    EXPECT_EQ(CreateInstance(textFilter, QStringLiteral("/tmp/proposta.txt"))->target,
              QStringLiteral("/tmp/proposta.txt"));

    QObject owner;
    // A QObject argument selects the owner constructor, so the result is parented to owner.
    Filter* owned = CreateInstance(textFilter, &owner);
    EXPECT_EQ(owned->parent(), &owner) << "the owner destroys it";

    const auto plain = TClassRef<Filter>::Of<PlainFilter>(QStringLiteral("PlainFilter"));
    try {
        CreateInstance(plain, QStringLiteral("x"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A classe PlainFilter não pode ser criada assim."));
    }
}

} // namespace
