/*
 * Tests TCampoOpcoes, which binds a TGrupoOpcoes radio group to a table field through a
 * TDataSource, mapping each button in order to a value string. TIPO maps its two buttons to 1 and
 * 2, and the boolean MICRO maps them to 1 and 0. The tests check which button is checked for each
 * row and where the Tab stop falls. They also check that a click stores its value before the
 * group's Clicked signal fires, and that a refused value is reported and the former button comes
 * back.
 */
#include "TCampoOpcoes.h"
#include "TGrupoOpcoes.h"

#include "Errors.h"
#include "forms/FormsTestSupport.h"
#include "support/ScriptedInteraction.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A person type (1 or 2) and a yes/no answer, on three rows: type 2 and
// "yes", both empty, and a type no option stands for.
class TCampoOpcoesTest : public testing::Test {
protected:
    void SetUp() override
    {
        table.AddField(QStringLiteral("TIPO"), TFieldType::ftInteger);
        table.AddField(QStringLiteral("MICRO"), TFieldType::ftBoolean);
        table.Open();
        for (const QVariant& valor : {QVariant(2), QVariant(), QVariant(7)}) {
            table.Append();
            table.FieldByName(QStringLiteral("TIPO")).SetValue(valor);
            // Only the row with TIPO 2 gets MICRO set; the other rows leave MICRO null.
            if (valor == QVariant(2))
                table.FieldByName(QStringLiteral("MICRO")).SetAsBoolean(true);
            table.Post();
        }
        table.First();
        vinculoTipo = std::make_unique<TCampoOpcoes>(tipo, source, QStringLiteral("TIPO"),
                                                     QStringList{QStringLiteral("1"), QStringLiteral("2")});
        vinculoMicro = std::make_unique<TCampoOpcoes>(micro, source, QStringLiteral("MICRO"),
                                                      QStringList{QStringLiteral("1"), QStringLiteral("0")});
    }

    TDataSet table{QStringLiteral("mdTeste")};
    TDataSource source{&table};
    TGrupoOpcoes tipo{QStringLiteral(" Pessoa "), {QStringLiteral("&Física"), QStringLiteral("&Jurídica")}, 2};
    TGrupoOpcoes micro{QStringLiteral(" Microempresa "), {QStringLiteral("Sim"), QStringLiteral("Não")}, 2};
    std::unique_ptr<TCampoOpcoes> vinculoTipo;
    std::unique_ptr<TCampoOpcoes> vinculoMicro;
};

TEST_F(TCampoOpcoesTest, ShowsTheOptionOfTheValueAndNoneForAnotherOrNoValue)
{
    // TIPO 2 is the second value, so index 1; MICRO true matches "1", so index 0.
    EXPECT_EQ(tipo.ItemIndex(), 1);
    EXPECT_EQ(micro.ItemIndex(), 0);
    table.Next();
    EXPECT_EQ(tipo.ItemIndex(), -1);
    EXPECT_EQ(micro.ItemIndex(), -1);
    table.Next();
    // TIPO 7 matches no value, so no button is checked.
    EXPECT_EQ(tipo.ItemIndex(), -1);
    // The Tab stop is the chosen option, the first while none is.
    EXPECT_EQ(tipo.Item(0)->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(tipo.Item(1)->focusPolicy(), Qt::ClickFocus);
}

TEST_F(TCampoOpcoesTest, PickingAnOptionStoresItsValueAndTellsOfTheClickAfterwards)
{
    QString visto;
    // The handler reads the field when Clicked fires, so "0/1" shows the value was stored before
    // the signal was sent.
    QObject::connect(&tipo, &TGrupoOpcoes::Clicked, [&](int index) {
        visto = QString::number(index) + QLatin1Char('/') + table.FieldByName(QStringLiteral("TIPO")).AsString();
    });
    tipo.Item(0)->click();
    EXPECT_EQ(visto, QStringLiteral("0/1"));
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    // The Não button maps to "0", so MICRO is stored as false and not left null.
    micro.Item(1)->click();
    EXPECT_FALSE(table.FieldByName(QStringLiteral("MICRO")).IsNull());
    EXPECT_FALSE(table.FieldByName(QStringLiteral("MICRO")).AsBoolean());
}

TEST_F(TCampoOpcoesTest, ARefusedValueIsShownAndTheFormerOptionComesBack)
{
    table.FieldByName(QStringLiteral("TIPO")).OnValidate = [](TField&) {
        throw Exception(QStringLiteral("Tipo recusado."));
    };
    ScriptedInteraction script;
    script.Expect(MessageKind::Erro, QStringLiteral("Tipo recusado."));
    tipo.Item(0)->click();
    // After the refusal TIPO is still 2, and the Jurídica button is checked again.
    EXPECT_EQ(table.FieldByName(QStringLiteral("TIPO")).AsInteger(), 2);
    EXPECT_EQ(tipo.ItemIndex(), 1);
}

} // namespace
